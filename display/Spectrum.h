#pragma once
// Draws spectrum frames on the Spektrum image with decay smoothing, and serves the view,
// averaging and level controls. It also draws the click-to-tune marker that ClickToTune moves. Where
// the spectrum lies on the image is SpectrumGeometry's rule.
#include <cstdint>
#include <string>

#include "ground/Context.h"
#include "ground/LineNames.h"
#include "ground/SpectrumGeometry.h"

namespace varda {

class Spectrum final : public SpectrumGeometry, public SpectrumMarker {
public:
    explicit Spectrum(Context& context) : m_ctx(context) {}

    // The text of the specoffset edit: the trace offset in dB (two pixels per dB).
    static std::string offsetText(std::int32_t specOffset) { return std::to_string(specOffset / 2) + "dB"; }

    // Columns of the carrier marker and of memory m (1..6, wide view), clamped far outside the image.
    static int carrierColumn(const TerminalState& s);
    static int memoryColumn(const TerminalState& s, int m);

    // Stores a level of the frame being received into the write bank, two pixels per dB.
    void storeLevel(int bin, std::uint8_t level) { m_ctx.state.spectrum(bin, m_ctx.state.spectrumWriteBank) = 2 * level; }
    void drawSpectrumFrame();
    void drawMarker(int x) override;
    void eraseMarker() override;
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
