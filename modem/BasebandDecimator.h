#pragma once
// The receiver's front end: mixes the audio down so the tuned frequency lands at zero, then low-pass
// filters and decimates to a few samples per symbol. Phase-continuous when the frequency moves (AFC).
#include <complex>
#include <vector>

#include "modem/SampleRate.h"
#include "modem/FirFilter.h"
#include "modem/Mixer.h"

namespace varda::modem {

class BasebandDecimator {
public:
    void configure(double sampleRate, int factor);
    void setFrequency(double hz);

    // Feeds one audio sample; true when a baseband sample is ready in `out`.
    bool push(float x, std::complex<float>& out);

    int factor() const { return m_factor; }
    const std::vector<float>& taps() const { return m_taps; }

private:
    double m_sampleRate = kSampleRate;
    double m_frequency = 0.0;
    int m_factor = 1;
    Mixer m_mixer;
    std::vector<float> m_taps;
    FirFilter m_filter;
    std::vector<std::complex<float>> m_block;  // the audio of the next output, mixed as one block
    std::size_t m_fill = 0;
};

}  // namespace varda::modem
