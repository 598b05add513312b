#pragma once
// Reads a recording back: a RIFF WAV file of 16-bit PCM, mono, as WavWriter writes it and sound
// cards record it. Chunks other than "fmt " and "data" are skipped; anything else (another sample
// format, more channels, a cut header) is refused with a reason.
#include <cstdint>
#include <string>
#include <vector>

namespace varda::sim {

struct WavRecording {
    std::uint32_t sampleRate = 0;
    std::vector<float> samples;  // -1..1
};

struct WavReadResult {
    bool ok = false;
    std::string error;  // why not, when not ok
    WavRecording recording;
};

WavReadResult readWav(const std::string& path);

}  // namespace varda::sim
