/*
 * Loads a recording in one pass over the chunks of a WAV file. readWav checks the RIFF header,
 * takes the sample rate from the format chunk, skips chunks it does not know and returns as soon
 * as the data chunk is read, so the format has to come first. Each refusal goes through fail,
 * which leaves ok false and gives the reason.
 */
#include "sim/board/WavReader.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace varda::sim {
namespace {

// Built byte by byte, so the result does not depend on the host's byte order: 40 1F 00 00 (hex)
// gives 8000. The casts keep the top byte from being shifted into the sign of an int.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Lets the unique_ptr close the file on every return path; it does not call the deleter for a null
// pointer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

WavReadResult fail(std::string why) {
    WavReadResult r;
    r.error = std::move(why);
    return r;
}

}  // namespace

WavReadResult readWav(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return fail("cannot open " + path);
    std::uint8_t riff[12];
    if (std::fread(riff, 1, sizeof riff, file.get()) != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return fail("not a RIFF WAVE file");
    }
    WavReadResult result;
    bool format = false;
    for (;;) {
        // A chunk starts with a four-byte name and the length of its body. Bodies are padded to an
        // even length, so skipping one of 5 bytes moves on by 6.
        std::uint8_t head[8];
        if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) return fail("no data chunk");
        const std::uint32_t size = le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            std::uint8_t fmt[16];
            if (size < sizeof fmt || std::fread(fmt, 1, sizeof fmt, file.get()) != sizeof fmt) return fail("short fmt chunk");
            // Format tag 1 is PCM; the channel count sits at offset 2, the rate at 4 and the bits
            // per sample at 14.
            if (le16(fmt) != 1 || le16(fmt + 2) != 1 || le16(fmt + 14) != 16) return fail("not 16-bit PCM mono");
            result.recording.sampleRate = le32(fmt + 4);
            // The rest of a longer chunk, and the pad byte of an odd one.
            if (std::fseek(file.get(), static_cast<long>(size - sizeof fmt + (size & 1u)), SEEK_CUR) != 0) return fail("short fmt chunk");
            format = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!format) return fail("data before fmt");
            // A writer killed before its last header update leaves the length short or zero: take
            // what the file holds.
            std::vector<std::uint8_t> bytes;
            std::uint8_t buffer[4096];
            std::size_t got = 0;
            while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
            // A smaller length cuts off chunks that follow the data: 1000 with 1500 bytes read
            // keeps 1000, while 0 or 2000 keeps all 1500.
            if (size != 0 && size <= bytes.size()) bytes.resize(size);
            result.recording.samples.resize(bytes.size() / 2);
            for (std::size_t i = 0; i < result.recording.samples.size(); ++i) {
                // The cast to int16_t restores the sign: FFFF (hex) is -1, not 65535. Full scale
                // 32767 becomes 1.0.
                result.recording.samples[i] = static_cast<float>(static_cast<std::int16_t>(le16(&bytes[2 * i]))) / 32767.0f;
            }
            result.ok = true;
            return result;
        } else if (std::fseek(file.get(), static_cast<long>(size + (size & 1u)), SEEK_CUR) != 0) {
            return fail("cut chunk");
        }
    }
}

}  // namespace varda::sim
