#pragma once
// Where the spectrum lies on the Spektrum image: its size, the columns each view covers, the bin drawn
// at a column and the frequency a column stands for. The drawing (display/), the click that tunes
// (control/) and the waterfall read the same rule from here.
//
// A frame's 512 bins are centred on bin 0: bins 1..255 lie above the centre, bins 256..511 below it
// rising towards the centre. The wide view shows all of them, 7.8125 Hz per pixel; the narrow view
// shows bins 306..511 and 0..205 around the tuned frequency.
#include "ground/LineNames.h"
#include "ground/TerminalState.h"

namespace varda {

struct SpectrumGeometry {
    // The Spektrum image; its height is also the zero of the level scale.
    static constexpr int kImageWidth = 631;
    static constexpr int kImageHeight = 148;
    // Columns where the narrow view's trace begins and ends.
    static constexpr int kNarrowLeft = 50;
    static constexpr int kNarrowRight = 461;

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
    // The first and last column the trace of a view covers.
    static int firstColumn(bool wide) { return wide ? 0 : kNarrowLeft; }
    static int lastColumn(bool wide) { return wide ? 2 * kCentreColumn - 1 : kNarrowRight; }
    // The bin drawn at column x: the bins below the centre (256 upwards) left of it, then 0 upwards.
    static int binAt(int x) { return x < kCentreColumn ? x + kCentreColumn : x - kCentreColumn; }
};

// The click-to-tune marker on the image: drawn where the pointer drags it, erased on release.
class SpectrumMarker {
public:
    virtual ~SpectrumMarker() = default;
    virtual void drawMarker(int x) = 0;
    virtual void eraseMarker() = 0;
};

}  // namespace varda
