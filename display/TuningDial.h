#pragma once
// The tuning indicator: a circle on the Tuning image with a needle from its centre at the carrier
// phase the board measures. Each phase sample erases the previous needle and draws the new one.
#include <cstdint>

#include "ground/Context.h"

namespace varda {

class TuningDial {
public:
    static constexpr int kSize = 66;

    explicit TuningDial(Context& context) : m_ctx(context) {}

    // The needle's angle in radians for a phase sample: 120 steps make a full turn, 128 points left.
    static double angleOf(std::uint8_t sample);

    void drawDial();
    void drawNeedle(std::uint8_t sample);

private:
    void drawNeedleLine(double angle, Rgb color);

    Context& m_ctx;
};

}  // namespace varda
