/*
 * Walks the chunks of a RIFF file up to the audio data, then hands samples out in pieces sized by
 * the caller. open() has to succeed first: it leaves the file positioned at the first sample,
 * m_format and m_bytesPerSample selecting the conversion, and m_left counting what remains. read()
 * carries on from that position until m_left is zero, which a short read or a failed open() also
 * brings about.
 */
#include "host/WavReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace varda::host {

namespace {
// Little-endian, built from the last byte down: 0x34 0x12 gives 0x1234. At most 4 bytes fit the
// result.
std::uint32_t le(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;  // the real format is in the extension
}  // namespace

WavReader::~WavReader() {
    if (m_file) std::fclose(m_file);
}

// Clearing m_left makes read() return nothing after a failure. The file stays open until the next
// open() or the destructor.
bool WavReader::fail(std::string why) {
    m_error = std::move(why);
    m_left = 0;
    return false;
}

bool WavReader::open(const std::string& path) {
    if (m_file) std::fclose(m_file);
    // Zero means that no format has been accepted yet; the chunk loop tests for it.
    m_bytesPerSample = 0;
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file) return fail("cannot read " + path);
    std::array<std::uint8_t, 12> riff{};
    if (std::fread(riff.data(), 1, riff.size(), m_file) != riff.size() || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return fail(path + " is not a WAV file");
    }
    bool haveFormat = false;
    std::uint16_t channels = 0;
    std::uint16_t bits = 0;
    std::uint32_t dataBytes = 0;
    for (;;) {
        std::array<std::uint8_t, 8> head{};
        // A skip beyond the end of the file also ends here, since fseek itself allows it.
        if (std::fread(head.data(), 1, head.size(), m_file) != head.size()) return fail(path + " has no audio data");
        const std::uint32_t size = le(head.data() + 4, 4);
        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            if (size < 16 || size > 64) return fail(path + ": a format chunk of " + std::to_string(size) + " bytes");
            // Chunks are padded to an even length, so a size of 17 takes 18 bytes.
            std::vector<std::uint8_t> fmt(size + (size & 1));
            if (std::fread(fmt.data(), 1, fmt.size(), m_file) != fmt.size()) return fail(path + " is cut off in its format");
            m_format = static_cast<std::uint16_t>(le(&fmt[0], 2));
            channels = static_cast<std::uint16_t>(le(&fmt[2], 2));
            m_sampleRate = le(&fmt[4], 4);
            bits = static_cast<std::uint16_t>(le(&fmt[14], 2));
            if (m_format == kExtensible && size >= 26) m_format = static_cast<std::uint16_t>(le(&fmt[24], 2));
            haveFormat = true;
        } else if (std::memcmp(head.data(), "data", 4) == 0) {
            if (!haveFormat) return fail(path + ": audio data before its format");
            dataBytes = size;
            break;
        } else if (std::fseek(m_file, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) {
            return fail(path + " has no audio data");
        }
        // The checks below run once, right after the format chunk, so m_bytesPerSample is nonzero
        // before the division that follows the loop.
        if (!haveFormat || m_bytesPerSample != 0) continue;
        if (channels != 1) return fail(path + " has " + std::to_string(channels) + " channels; a mono recording is needed");
        const bool pcm = m_format == kPcm && (bits == 8 || bits == 16);
        const bool real = m_format == kFloat && bits == 32;
        if (!pcm && !real) {
            return fail(path + ": " + std::to_string(bits) + "-bit samples of format " + std::to_string(m_format) +
                        "; 8- or 16-bit PCM or 32-bit float is needed");
        }
        if (m_sampleRate < 1000 || m_sampleRate > 384000) return fail(path + ": a sample rate of " + std::to_string(m_sampleRate));
        m_bytesPerSample = static_cast<std::uint16_t>(bits / 8);
    }
    // A trailing partial sample is dropped: 5 bytes of 16-bit audio count as 2 samples.
    m_left = dataBytes / m_bytesPerSample;
    m_error.clear();
    return true;
}

std::size_t WavReader::read(std::span<float> out) {
    std::size_t done = 0;
    std::array<std::uint8_t, 4096> bytes{};
    while (done < out.size() && m_left > 0) {
        // Bounded by the room in out, the samples left and the buffer, which holds 2048 samples of
        // 16 bits.
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>({out.size() - done, m_left, bytes.size() / m_bytesPerSample}));
        const std::size_t got = std::fread(bytes.data(), m_bytesPerSample, want, m_file);
        for (std::size_t i = 0; i < got; ++i) {
            const std::uint8_t* p = bytes.data() + i * m_bytesPerSample;
            float v = 0.0f;
            // For 16 bits, the cast to int16_t restores the sign: 0x8000 becomes -32768, thus
            // -1.0.
            if (m_format == kFloat) v = std::bit_cast<float>(le(p, 4));
            else if (m_bytesPerSample == 2) v = static_cast<float>(static_cast<std::int16_t>(le(p, 2))) / 32768.0f;
            else v = (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit PCM is unsigned
            out[done + i] = v;
        }
        done += got;
        m_left = got < want ? 0 : m_left - got;
    }
    return done;
}

}  // namespace varda::host
