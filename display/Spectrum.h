#pragma once
// Draws spectrum frames on the Spektrum image with decay smoothing, and serves the view,
// averaging and level controls. It also draws the click-to-tune marker that ClickToTune moves.
//
// A frame's 512 bins are centred on bin 0: bins 1..255 lie above the centre, bins 256..511 below it
// rising towards the centre. The wide view shows all of them, 7.8125 Hz per pixel; the narrow view
// shows bins 306..511 and 0..205 around the tuned frequency.
#include <cstdint>
#include <string>

#include "ground/Context.h"
#include "ground/LineProtocol.h"

namespace varda {

class Spectrum {
public:
    // The Spektrum image; its height is also the zero of the level scale.
    static constexpr int kImageWidth = 631;
    static constexpr int kImageHeight = 148;
    // Columns where the narrow view's trace begins and ends.
    static constexpr int kNarrowLeft = 50;
    static constexpr int kNarrowRight = 461;

    explicit Spectrum(Context& context) : m_ctx(context) {}

    // The text of the specoffset edit: the trace offset in dB (two pixels per dB).
    static std::string offsetText(std::int32_t specOffset) { return std::to_string(specOffset / 2) + "dB"; }

    // Frequency of pixel column x, as the readouts show it: in the wide view its frequency, in the narrow
    // view its distance from the tuned frequency (the view is centred there).
    static double wideFrequency(const TerminalState& s, int x) { return s.freqScale * x * kSpectrumUnitHz; }
    // A narrow pixel is 0.0625 × 1.953125 Hz per unit of rateScale and freqScale, so that at freqScale
    // 8.0 it is one narrow bin. Exact in binary, like every factor here.
    static double narrowOffset(const TerminalState& s, int x) {
        return s.rateScale * s.freqScale * (x - kCentreColumn) * (kSpectrumUnitHz / 8.0);
    }
    static double columnFrequency(const TerminalState& s, int x) {
        return s.wideSpectrum ? wideFrequency(s, x) : s.tunedFreq + narrowOffset(s, x);
    }
    // Columns of the carrier marker and of memory m (1..6, wide view), clamped far outside the image.
    static int carrierColumn(const TerminalState& s);
    static int memoryColumn(const TerminalState& s, int m);
    // The first and last column the trace of a view covers.
    static int firstColumn(bool wide) { return wide ? 0 : kNarrowLeft; }
    static int lastColumn(bool wide) { return wide ? 2 * kCentreColumn - 1 : kNarrowRight; }
    // The bin drawn at column x: the bins below the centre (256 upwards) left of it, then 0 upwards.
    static int binAt(int x) { return x < kCentreColumn ? x + kCentreColumn : x - kCentreColumn; }

    // Stores a level of the frame being received into the write bank, two pixels per dB.
    void storeLevel(int bin, std::uint8_t level) { m_ctx.state.spectrum(bin, m_ctx.state.spectrumWriteBank) = 2 * level; }
    void drawSpectrumFrame();
    void drawMarker(int x);
    void eraseMarker();
    void WideButtonClick();
    void NarrowButtonClick();
    void OFFButtonClick();
    void AVGClick();
    void SPLEVClick();

private:
    Canvas& canvas() { return m_ctx.form.canvas(Ctl::Spektrum); }
    void clearImage();
    void verticalLine(int x);
    // Distance of the side lines from the carrier and from the click-to-tune marker.
    int sideDistance() const { return m_ctx.state.wideSpectrum ? 32 : 16; }
    void drawMemoryMarks();
    void drawTrace();
    void selectView(bool wide, std::uint8_t command);

    Context& m_ctx;
};

}  // namespace varda
