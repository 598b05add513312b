#pragma once
// The receiver's front end: mixes the audio down so the tuned frequency lands at zero, then low-pass
// filters and decimates to a few samples per symbol. Phase-continuous when the frequency moves (AFC).
#include <complex>
#include <vector>

namespace varda::sim {

class BasebandDecimator {
public:
    void configure(double sampleRate, int factor);
    void setFrequency(double hz);

    // Feeds one audio sample; true when a baseband sample is ready in `out`.
    bool push(float x, std::complex<float>& out);

    int factor() const { return m_factor; }
    const std::vector<float>& taps() const { return m_taps; }

private:
    double m_sampleRate = 8000.0;
    double m_frequency = 0.0;
    int m_factor = 1;
    std::complex<double> m_oscillator{1.0, 0.0};
    std::complex<double> m_oscillatorStep{1.0, 0.0};
    int m_sinceNormalised = 0;
    std::vector<float> m_taps;
    std::vector<std::complex<float>> m_history;  // twice the taps, so each window is contiguous
    std::size_t m_write = 0;
    int m_countdown = 0;
};

}  // namespace varda::sim
