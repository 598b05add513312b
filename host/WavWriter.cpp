/*
 * Streams float samples to disk as 16-bit PCM behind a header that is rewritten in place as the
 * recording grows. open() writes the header with zero lengths to reserve its space, write()
 * appends after it, and close() stores the final lengths.
 */
#include "host/WavWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace varda::host {

namespace {
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// The array's fifth character is the terminating zero, which is left out.
void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }
}  // namespace

WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::string& path, std::uint32_t sampleRate) {
    close();
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) return false;
    m_sampleRate = sampleRate;
    m_samples = 0;
    writeHeader();
    return true;
}

void WavWriter::writeHeader() {
    std::vector<std::uint8_t> h;
    const std::uint32_t dataBytes = m_samples * 2;
    putTag(h, "RIFF");
    // 36 counts the header bytes after this field, so 100 samples give 236.
    put32(h, 36 + dataBytes);
    putTag(h, "WAVE");
    putTag(h, "fmt ");
    put32(h, 16);
    put16(h, 1);                // PCM
    put16(h, 1);                // mono
    put32(h, m_sampleRate);
    put32(h, m_sampleRate * 2);  // bytes per second
    put16(h, 2);                // block align
    put16(h, 16);               // bits per sample
    putTag(h, "data");
    put32(h, dataBytes);
    // The position is 0 on the call from open(), which leaves writing just after the header; later
    // calls return to the end of the samples.
    const long end = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_SET);
    std::fwrite(h.data(), 1, h.size(), m_file);
    if (end > 0) std::fseek(m_file, end, SEEK_SET);
    std::fflush(m_file);
    m_sinceHeader = 0;
}

void WavWriter::write(std::span<const float> samples) {
    if (!m_file) return;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    for (float s : samples) {
        // Clamping comes first so that the rounded value fits 16 bits; -1.0 becomes -32767.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put16(bytes, static_cast<std::uint16_t>(v));
    }
    std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    m_samples += static_cast<std::uint32_t>(samples.size());
    m_sinceHeader += static_cast<std::uint32_t>(samples.size());
    if (m_sinceHeader >= m_sampleRate) writeHeader();
}

void WavWriter::close() {
    if (!m_file) return;
    writeHeader();
    std::fclose(m_file);
    // Makes a repeated close(), such as the destructor's, do nothing.
    m_file = nullptr;
}

}  // namespace varda::host
