#pragma once
// Power of one frequency in a stretch of audio (Goertzel), for checks of what the board puts on air.
#include <cmath>
#include <cstddef>
#include <numbers>

#include "modem/SampleRate.h"
#include <span>

namespace varda::board::test {

inline double tonePower(std::span<const float> x, double hz, double sampleRate = modem::kSampleRate) {
    const double w = 2.0 * std::numbers::pi * hz / sampleRate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (float v : x) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double n = static_cast<double>(x.size());
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / (n * n);
}

inline double rms(std::span<const float> x) {
    double sum = 0.0;
    for (float v : x) sum += static_cast<double>(v) * v;
    return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

}  // namespace varda::board::test
