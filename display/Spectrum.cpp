#include "display/Spectrum.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ground/LineNames.h"
#include "ground/Truncation.h"

namespace varda {

namespace {

// Far outside the image everything is clipped anyway; holding coordinates within a million pixels
// keeps the arithmetic on them from overflowing.
constexpr std::int32_t kFar = 1 << 20;

// A column computed from a frequency; the side lines and digit offsets are added to it.
int columnFor(double x) { return std::clamp(truncToInt32(x), -kFar, kFar); }

}  // namespace

int Spectrum::carrierColumn(const TerminalState& s) {
    return s.wideSpectrum ? columnFor(s.tunedFreq / (s.freqScale * kSpectrumUnitHz)) : kCentreColumn;
}

int Spectrum::memoryColumn(const TerminalState& s, int m) {
    return columnFor(s.freqMemory[static_cast<std::size_t>(m)] * 1.024 / s.freqScale);
}

void Spectrum::clearImage() {
    Canvas& c = canvas();
    c.setPenColor(m_ctx.form.windowColor());
    c.rectangle(0, 0, kImageWidth, kImageHeight, colors::clWhite);
}

void Spectrum::verticalLine(int x) {
    // The end pixel (x, H) lies below the image, so the line covers the full height.
    Canvas& c = canvas();
    c.moveTo(x, 0);
    c.lineTo(x, kImageHeight);
}

void Spectrum::drawMemoryMarks() {
    const TerminalState& s = m_ctx.state;
    Canvas& c = canvas();
    c.setPenColor(colors::clGray);
    for (int m = 1; m <= kMemoryCount; ++m) {
        // An empty memory (0 Hz) still shows, at the left edge.
        const int mx = memoryColumn(s, m);
        verticalLine(mx);
        // The image's fill colour is never changed from white, and its font keeps its default black: the
        // digit's opaque cell cuts the grey line.
        c.text(mx - 3, 5, std::to_string(m), colors::clBlack, colors::clWhite);
    }
}

void Spectrum::drawTrace() {
    TerminalState& s = m_ctx.state;
    Canvas& c = canvas();
    c.setPenColor(s.spectrumAverage ? colors::clBlue : colors::clBlack);

    // Screen order, one column per bin. The wide view shows bins 256..511, 0..255; the narrow one
    // 306..511, 0..205.
    const int first = firstColumn(s.wideSpectrum);
    const int last = lastColumn(s.wideSpectrum);
    const int writeBank = s.spectrumWriteBank;
    const int otherBank = s.spectrumOtherBank;
    for (int x = first; x <= last; ++x) {
        const int bin = binAt(x);
        std::int32_t& fresh = s.spectrum(bin, writeBank);
        const std::int32_t old = s.spectrum(bin, otherBank);
        // A falling level closes 40 % of the gap per frame; a rising one shows at once.
        if (old > fresh && !s.decayReset) fresh = (4 * fresh) / 10 + (6 * old) / 10;
        // The settings file may give any offset, up to the 32-bit limits: such a trace lies off the image.
        const auto y = static_cast<int>(
            std::clamp<std::int64_t>(std::int64_t{kImageHeight} - fresh + s.specOffset, -kFar, kFar));
        if (x == first) {
            c.moveTo(x, y);
        } else {
            c.lineTo(x, y);
        }
    }
}

void Spectrum::drawSpectrumFrame() {
    TerminalState& s = m_ctx.state;
    Canvas& c = canvas();
    const Rgb window = m_ctx.form.windowColor();
    const int side = sideDistance();

    clearImage();

    // The narrow view is centred on the tuned frequency.
    s.carrierX = carrierColumn(s);
    if (s.wideSpectrum) drawMemoryMarks();

    if (s.markerDrag) {
        // While the operator drags, the marker under the pointer replaces the carrier marker.
        drawMarker(s.markerX);
    } else {
        c.setPenColor(colors::clRed);
        verticalLine(s.carrierX);
        c.setPenColor(s.wideSpectrum ? window : colors::clPurple);
        verticalLine(s.carrierX - side);
        verticalLine(s.carrierX + side);
    }

    // In the wide view these blank whatever the marks drew in the two columns.
    c.setPenColor(s.wideSpectrum ? window : colors::clBlue);
    verticalLine(kNarrowLeft);
    verticalLine(kNarrowRight);

    c.setPenColor(colors::clSilver);
    for (int y = 20; y <= 120; y += 20) {
        c.moveTo(0, y);
        c.lineTo(kImageWidth, y);
    }

    drawTrace();

    // The values just drawn become the old values of the next frame.
    s.decayReset = false;
    std::swap(s.spectrumWriteBank, s.spectrumOtherBank);
}

void Spectrum::eraseMarker() {
    const TerminalState& s = m_ctx.state;
    const int side = sideDistance();
    canvas().setPenColor(m_ctx.form.windowColor());
    verticalLine(s.markerX);
    verticalLine(s.markerX + side);
    verticalLine(s.markerX - side);
}

void Spectrum::drawMarker(int x) {
    eraseMarker();
    m_ctx.state.markerX = x;
    const int side = sideDistance();
    Canvas& c = canvas();
    c.setPenColor(colors::clGreen);
    verticalLine(x);
    c.setPenColor(colors::clRed);
    verticalLine(x + side);
    verticalLine(x - side);
}

void Spectrum::selectView(bool wide, std::uint8_t command) {
    TerminalState& s = m_ctx.state;
    s.pendingCommand = command;
    // The board starts the new view without averaging; no cmdAvgOff is needed to say so.
    s.spectrumAverage = false;
    m_ctx.form.setCaption(Ctl::AVG, "AVG OFF");
    s.wideSpectrum = wide;
    // The new picture must not decay from the old view's values.
    s.decayReset = true;
    clearImage();
}

void Spectrum::WideButtonClick() { selectView(true, cmdSpecWide); }

void Spectrum::NarrowButtonClick() { selectView(false, cmdSpecNarrow); }

void Spectrum::OFFButtonClick() {
    TerminalState& s = m_ctx.state;
    s.pendingCommand = cmdSpecOff;
    // The caption follows, so it never claims averaging that is off; it is rewritten only then, and
    // as AVG itself writes it, so the button keeps its accelerator (the start-up runs this too).
    if (s.spectrumAverage) m_ctx.form.setCaption(Ctl::AVG, "A&VG OFF");
    s.spectrumAverage = false;
}

void Spectrum::AVGClick() {
    TerminalState& s = m_ctx.state;
    s.pendingCommand = s.spectrumAverage ? cmdAvgOff : cmdAvgOn;
    s.spectrumAverage = !s.spectrumAverage;
    m_ctx.form.setCaption(Ctl::AVG, s.spectrumAverage ? "A&VG ON" : "A&VG OFF");
}

void Spectrum::SPLEVClick() {
    TerminalState& s = m_ctx.state;
    clearImage();
    // The trace moves with the next frame; nothing is redrawn here.
    s.specOffset = m_ctx.form.position(Ctl::SPLEV);
    m_ctx.form.setText(Ctl::specoffset, offsetText(s.specOffset));
}

}  // namespace varda
