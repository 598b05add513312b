/*
 * Mixes decaying noise bursts into a block of audio; the burst level outlives the call, so a burst
 * runs on across block borders.
 */
#include "band/ImpulseNoise.h"

#include <cmath>

namespace varda::band {
namespace {
constexpr double kDecayMs = 1.0;  // time constant of a burst
}  // namespace

ImpulseNoise::ImpulseNoise(double perSecond, double peakDb, double noiseRms, std::uint64_t seed, double sampleRate)
    : m_chancePerSample(perSecond / sampleRate),
      m_peak(noiseRms * std::pow(10.0, peakDb / 20.0)),
      m_decay(std::exp(-1000.0 / (kDecayMs * sampleRate))),
      m_random(seed) {}

void ImpulseNoise::addTo(float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // A hit during a burst sets the level back to the peak, so overlapping bursts don't add
        // up.
        if (m_random.uniform() < m_chancePerSample) m_level = m_peak;
        if (m_level < 1e-9) continue;
        out[i] += static_cast<float>(m_level * m_random.next());
        m_level *= m_decay;
    }
}

}  // namespace varda::band
