/*
 * Checks coordinates instead of drawing: boxes and texts are reduced to two opposite corners, and
 * a point beyond the limit throws.
 */
#include "tests/support/CoordinateCanvas.h"

#include "ground/TextCell.h"

#include <stdexcept>
#include <string>

namespace varda::test {

void CoordinateCanvas::point(int x, int y) {
    ++operations;
    // The limit itself passes on both sides: 2097152 is accepted, 2097153 is outside.
    auto outside = [](int v) { return v < -kCoordinateLimit || v > kCoordinateLimit; };
    if (outside(x) || outside(y)) {
        throw std::out_of_range("canvas coordinate (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") beyond the limit");
    }
}

void CoordinateCanvas::text(int x, int y, std::string_view text, Rgb, Rgb) {
    const TextCells cells = textCells(x, y, text.size());
    box(cells.left, cells.top, cells.right, cells.bottom);
}

void CoordinateCanvas::box(int x1, int y1, int x2, int y2) {
    point(x1, y1);
    point(x2, y2);
    --operations;  // one call
}

}  // namespace varda::test
