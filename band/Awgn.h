#pragma once
// White Gaussian noise for the simulated band and for measurements. Signal-to-noise ratios are counted
// the way PSK receivers are compared: signal power against the noise power in 3 kHz of audio.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>

#include "modem/SampleRate.h"

namespace varda::band {

// Mean power of a block of samples.
inline double meanPower(const float* samples, std::size_t n) {
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

// Standard deviation of white noise (per sample, over the whole band up to half the sample rate) that
// puts a signal of the given power at snrDb in `bandwidth` Hz.
inline double noiseSigmaFor(double signalPower, double snrDb, double sampleRate = modem::kSampleRate, double bandwidth = 3000.0) {
    const double noiseInBand = signalPower / std::pow(10.0, snrDb / 10.0);
    return std::sqrt(noiseInBand * (sampleRate / 2.0) / bandwidth);
}

// Repeatable Gaussian noise: the generator and the transform are fixed here (not left to the library),
// so a seed gives the same noise with every compiler.
class Awgn {
public:
    explicit Awgn(std::uint64_t seed) : m_rng(seed) {}

    // One sample of unit variance.
    double next() {
        if (m_hasSpare) {
            m_hasSpare = false;
            return m_spare;
        }
        const double u1 = (static_cast<double>(m_rng() >> 11) + 1.0) * 0x1.0p-53;  // (0, 1]
        const double u2 = static_cast<double>(m_rng() >> 11) * 0x1.0p-53;
        const double r = std::sqrt(-2.0 * std::log(u1));
        m_spare = r * std::sin(2.0 * std::numbers::pi * u2);
        m_hasSpare = true;
        return r * std::cos(2.0 * std::numbers::pi * u2);
    }

    // One sample uniform in [0, 1).
    double uniform() { return static_cast<double>(m_rng() >> 11) * 0x1.0p-53; }

    // Adds noise of standard deviation sigma to each sample.
    void addTo(float* out, std::size_t n, double sigma) {
        for (std::size_t i = 0; i < n; ++i) out[i] += static_cast<float>(sigma * next());
    }

private:
    std::mt19937_64 m_rng;
    double m_spare = 0.0;
    bool m_hasSpare = false;
};

}  // namespace varda::band
