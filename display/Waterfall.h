#pragma once
// The waterfall's picture: one row per spectrum frame, newest on top, in the columns of the current
// view (the spectrum image's columns, so a click maps back to the column a click on the image gives).
//
// A row shows the frame's levels as the board sent them, without the trace's decay smoothing, which
// would drag the end of every signal down the picture; the waterfall's own history shows what the
// smoothing stands in for. The colour follows the trace's level scale: a level the trace draws on the
// bottom row of the image or below it is the darkest colour, one on the top row or above it the
// brightest, and SPLEV moves both ends with the trace. The colours are viridis, which reads the same to
// the colour-blind and in grey, its brightness rising evenly with the level.
#include <cstdint>
#include <string>
#include <vector>

#include "ground/TerminalState.h"

namespace varda {

class Waterfall {
public:
    // One frequency mark of the scale: where it goes and what it says.
    struct Tick {
        int pixel;
        bool labelled;
        std::string label;
    };

    explicit Waterfall(const TerminalState& state) : m_state(state) {}

    // The colour (0xFFRRGGBB) of a stored level (two units per dB) under a trace offset.
    static std::uint32_t levelColor(std::int32_t stored, std::int32_t specOffset);

    // Fills `width` pixels with the frame in the write bank, across the current view's columns.
    void row(std::uint32_t* pixels, int width) const;

    // The image column under pixel x of a picture `width` pixels wide, and the middle pixel of a column.
    // Both follow the view; a pixel outside the picture gives a column outside the view, as a pointer
    // outside the image does.
    static int columnAt(bool wide, int x, int width);
    static int pixelOf(bool wide, int column, int width);

    // The frequency scale of the current view: the wide view in hertz from 0 to 4 kHz, the narrow view
    // in hertz from the tuned frequency ("+100"), the tuned frequency itself at its middle.
    std::vector<Tick> scale(int width) const;

private:
    const TerminalState& m_state;
};

}  // namespace varda
