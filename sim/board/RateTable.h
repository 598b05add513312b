#pragma once
// The symbol rates the board offers, keyed by their command code: the factor on 31.25 baud, the
// coefficient file the terminal uploads after the code, and how many taps the board expects in it.
// The tap counts are those of the files tools/make_coefficients.py writes; an upload of another
// length is logged and the board keeps its own receive filter.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "link/CommandCodes.h"

namespace varda::sim {

inline constexpr double kBaseBaud = 31.25;

struct RateInfo {
    CommandCode code;
    double rateScale;
    std::string_view coefficientFile;
    std::size_t expectedTaps;
};

// The receive filter runs at 16 samples per symbol at every rate; a file spans four symbols and
// the closing tap of a symmetric filter.
inline constexpr std::size_t kTapsPerFile = 16 * 4 + 1;

inline constexpr std::array<RateInfo, 6> kRateTable{{
    {cmdRate16, 0.5, "dez16.inc", kTapsPerFile},
    {cmdRate21, 0.75, "dez16.inc", kTapsPerFile},
    {cmdRate31, 1.0, "dez31.inc", kTapsPerFile},
    {cmdRate42, 1.43, "dez31.inc", kTapsPerFile},
    {cmdRate62, 2.0, "dez62.inc", kTapsPerFile},
    {cmdRate124, 4.0, "dez124.inc", kTapsPerFile},
}};

constexpr std::optional<RateInfo> findRate(std::uint8_t code) {
    for (const RateInfo& info : kRateTable) {
        if (info.code == code) return info;
    }
    return std::nullopt;
}

}  // namespace varda::sim
