#include "control/ClickToTune.h"

#include <string>

#include "ground/LineNames.h"
#include "ground/Truncation.h"

namespace varda {

void requestSetFrequency(TerminalState& state, std::int32_t frequency) {
    const auto [hi, lo] = setFrequencyBytes(frequency);
    state.freqCmdHi = hi;
    state.freqCmdLo = lo;
    state.pendingCommand = cmdSetFreq;
}

void ClickToTune::drawlines() {
    // Tuning by mouse is refused on air, silently.
    if (!m_ctx.state.onAir) m_ctx.state.markerDrag = true;
}

void ClickToTune::getfreq(int x, int y) {
    const TerminalState& s = m_ctx.state;
    if (s.markerDrag) m_marker.drawMarker(x);

    // Inverts the trace's level scale, so a trace point reads back as the level drawn there.
    // In 64 bits: the settings file may give an offset up to the 32-bit limits.
    const std::int64_t level = ((std::int64_t{SpectrumGeometry::kImageHeight} - y) + s.specOffset) / 2;
    m_ctx.form.setText(Ctl::my, std::to_string(level) + "dB");

    if (s.wideSpectrum) {
        const double f = SpectrumGeometry::wideFrequency(s, x);
        m_ctx.form.setText(Ctl::mx, std::to_string(truncToInt32(f)) + "Hz");
        m_ctx.form.setText(Ctl::FREL, std::to_string(truncToInt32(f - s.tunedFreq)) + "Hz");
    } else {
        const double d = SpectrumGeometry::narrowOffset(s, x);
        m_ctx.form.setText(Ctl::FREL, std::to_string(truncToInt32(d)) + "Hz");
        m_ctx.form.setText(Ctl::mx, std::to_string(truncToInt32(s.tunedFreq + d)) + "Hz");
    }
}

void ClickToTune::setfreq(int x) {
    TerminalState& s = m_ctx.state;
    // Any release ends the recall-then-erase pairing of the memories, also on air.
    s.lastRecalledMemory = 0;
    if (s.onAir) return;  // the drag, if any, goes on until a release off air

    m_marker.eraseMarker();
    s.markerDrag = false;
    s.decayReset = true;

    // The wide view sends 7.8 Hz per pixel, slightly below the 7.8125 the readout shows; the board
    // expects exactly this.
    const double f = s.wideSpectrum
                         ? x * 7.8
                         : s.tunedFreq * 8 / s.freqScale + s.rateScale * (x - kCentreColumn) * kSpectrumUnitHz;
    requestSetFrequency(s, truncToInt32(f));
}

void ClickToTune::FTUNEClick(bool up) { m_ctx.state.pendingCommand = up ? cmdFastUp : cmdFastDown; }

void ClickToTune::N1Click() { m_ctx.state.pendingCommand = cmdTuneUp; }

void ClickToTune::N2Click() { m_ctx.state.pendingCommand = cmdTuneDown; }

void ClickToTune::FastUp1Click() { m_ctx.state.pendingCommand = cmdFastUp; }

void ClickToTune::FastDown1Click() { m_ctx.state.pendingCommand = cmdFastDown; }

}  // namespace varda
