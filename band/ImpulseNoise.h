#pragma once
// Impulsive noise (static crashes, ignition, switching clicks): bursts at random moments, on average
// `perSecond` of them, each a burst of white noise that starts `peakDb` above the band's noise level
// and dies away within a few milliseconds. Seeded, like the band's white noise.
#include <cstddef>
#include <cstdint>

#include "modem/SampleRate.h"
#include "band/Awgn.h"

namespace varda::band {

class ImpulseNoise {
public:
    ImpulseNoise(double perSecond, double peakDb, double noiseRms, std::uint64_t seed, double sampleRate = modem::kSampleRate);

    void addTo(float* out, std::size_t n);

private:
    double m_chancePerSample;
    double m_peak;
    double m_decay;  // per sample
    double m_level = 0.0;
    Awgn m_random;
};

}  // namespace varda::band
