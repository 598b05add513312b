#pragma once
// Conversion of a real number to an integer the terminal's way: truncation toward zero. A value that an
// integer cannot hold (a scale factor of 0 before start-up, a pointer far outside the image) saturates
// instead of being undefined; NaN becomes 0.
#include <cmath>
#include <cstdint>
#include <limits>

namespace varda {

inline std::int32_t truncToInt32(double v) {
    if (std::isnan(v)) return 0;
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    if (v <= kMin) return std::numeric_limits<std::int32_t>::min();
    if (v >= kMax) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

}  // namespace varda
