#pragma once
// Draws spectrum frames on the Spektrum image with decay smoothing, and serves the view,
// averaging and level controls.
#include <cstdint>

#include "app/Context.h"

namespace varda {

class Spectrum {
public:
    explicit Spectrum(Context& context) : m_ctx(context) {}

    void drawSpectrumFrame();
    void drawMarker(int x);
    void eraseMarker();
    void WideButtonClick();
    void NarrowButtonClick();
    void OFFButtonClick();
    void AVGClick();
    void SPLEVClick();

private:
    Context& m_ctx;
};

}  // namespace varda
