#pragma once
// Readouts over the spectrum, tuning by a click on a signal, and the tuning steps.
//
// A press on the image starts a drag (not on air); moves draw the marker under the pointer; the release
// erases it and asks the board for the frequency under the pointer. The window captures the mouse after
// a press, so moves and the release may report X outside the image.
#include <cstdint>

#include "ground/Context.h"
#include "ground/SpectrumGeometry.h"

namespace varda {

// Stores the set-frequency command with F as its payload: bits 8..15, then bits 0..7. Only the low
// 16 bits travel, so a negative F goes out in two's complement. The one place the payload is split.
void requestSetFrequency(TerminalState& state, std::int32_t frequency);

class ClickToTune {
public:
    ClickToTune(Context& context, SpectrumMarker& marker) : m_ctx(context), m_marker(marker) {}

    void drawlines();
    void getfreq(int x, int y);
    void setfreq(int x);
    // `up` is the right arrow of FTUNE. The window calls this only when the position moved.
    void FTUNEClick(bool up);
    void N1Click();
    void N2Click();
    void FastUp1Click();
    void FastDown1Click();

private:
    Context& m_ctx;
    SpectrumMarker& m_marker;
};

}  // namespace varda
