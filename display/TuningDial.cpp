/*
 * Maps a phase sample to an angle and draws it as a radius from the image's centre, keeping the
 * last drawn angle in the shared state between samples.
 */
#include "display/TuningDial.h"

#include <cmath>

namespace varda {

namespace {
constexpr int kCentre = TuningDial::kSize / 2;
constexpr double kRadius = TuningDial::kSize * 0.5;
}  // namespace

// Sample 158 gives 30 * 6.28 / 120 - 3.14 = -1.57, which points up because y grows downwards.
double TuningDial::angleOf(std::uint8_t sample) {
    // 6.28 and 3.14 are two pi and pi to two decimals; the dial's geometry depends on exactly these.
    return (static_cast<int>(sample) - 128) * 6.28 * (1.0 / 120.0) - 3.14;
}

void TuningDial::drawNeedleLine(double angle, Rgb color) {
    Canvas& canvas = m_ctx.form.canvas(Ctl::Tuning);
    const int x = static_cast<int>(std::cos(angle) * kRadius + kCentre);
    const int y = static_cast<int>(std::sin(angle) * kRadius + kCentre);
    canvas.setPenColor(color);
    canvas.moveTo(kCentre, kCentre);
    canvas.lineTo(x, y);
}

void TuningDial::drawNeedle(std::uint8_t sample) {
    // The old line is painted over before needleAngle changes; the same angle gives the same end
    // pixel.
    drawNeedleLine(m_ctx.state.needleAngle, m_ctx.form.windowColor());
    m_ctx.state.needleAngle = angleOf(sample);
    drawNeedleLine(m_ctx.state.needleAngle, colors::clBlack);
}

void TuningDial::drawDial() {
    Canvas& canvas = m_ctx.form.canvas(Ctl::Tuning);
    canvas.setPenColor(colors::clBlack);
    canvas.ellipse(0, 0, kSize, kSize, colors::clWhite);
}

}  // namespace varda
