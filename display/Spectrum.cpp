#include "display/Spectrum.h"

namespace varda {

// Not built yet.
void Spectrum::drawSpectrumFrame() {}
void Spectrum::drawMarker(int /*unused*/) {}
void Spectrum::eraseMarker() {}
void Spectrum::WideButtonClick() {}
void Spectrum::NarrowButtonClick() {}
void Spectrum::OFFButtonClick() {}
void Spectrum::AVGClick() {}
void Spectrum::SPLEVClick() {}

}  // namespace varda
