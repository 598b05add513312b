#pragma once
// Records audio as a WAV file: mono, 16-bit PCM, at the rate given. The header's lengths are brought up to
// date every second and at the end, so a run that is killed still leaves a readable file.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace varda::host {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool open(const std::string& path, std::uint32_t sampleRate);
    bool isOpen() const { return m_file != nullptr; }
    // Samples in -1..1; values beyond are clipped.
    void write(std::span<const float> samples);
    void close();

private:
    void writeHeader();

    std::FILE* m_file = nullptr;
    std::uint32_t m_sampleRate = 0;
    std::uint32_t m_samples = 0;
    std::uint32_t m_sinceHeader = 0;
};

}  // namespace varda::host
