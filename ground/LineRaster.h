#pragma once
// The pixels of a line under the window's drawing rule: from the first point, one pixel per step
// along the longer axis, leaving out the end point (so a line from a point to itself draws nothing).
// Every canvas draws lines through this one walk, so the window and the tests agree pixel for pixel.
#include <cstdlib>

namespace varda {

template <class Plot>
void rasterLine(int x0, int y0, int x1, int y1, Plot&& plot) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        plot(x0, y0);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

}  // namespace varda
