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
