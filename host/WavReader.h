#pragma once
// Reads a mono WAV recording: 8-bit or 16-bit PCM, or 32-bit float, at any rate, sample by sample
// as floats in -1..1. Chunks other than the format and the data are skipped. A data chunk that runs
// past the end of the file (a recording cut off) is read as far as it goes.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace varda::host {

class WavReader {
public:
    WavReader() = default;
    ~WavReader();
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;

    // False, with the reason in error(), for a file that is missing or not a WAV file this reads.
    bool open(const std::string& path);
    std::uint32_t sampleRate() const { return m_sampleRate; }
    // Fills `out` from the start; returns how many samples it holds, fewer only at the end.
    std::size_t read(std::span<float> out);
    bool atEnd() const { return m_left == 0; }
    const std::string& error() const { return m_error; }

private:
    bool fail(std::string why);

    std::FILE* m_file = nullptr;
    std::uint32_t m_sampleRate = 0;
    std::uint16_t m_format = 0;  // 1 PCM, 3 float
    std::uint16_t m_bytesPerSample = 0;
    std::uint64_t m_left = 0;    // samples of the data chunk not yet read
    std::string m_error;
};

}  // namespace varda::host
