#pragma once
// The pixels of an ellipse under the window's drawing rule: the ellipse inscribed in the box x1..x2-1,
// y1..y2-1 holds every pixel whose centre lies inside it, and a pixel of it is outline when one of its
// four neighbours lies outside. Every canvas draws ellipses through this one rule, so the window and
// the tests agree pixel for pixel, as they do for lines (LineRaster.h).

namespace varda {

// Calls plot(x, y, outline) once for each pixel of the ellipse, row by row; an empty box plots nothing.
template <class Plot>
void rasterEllipse(int x1, int y1, int x2, int y2, Plot&& plot) {
    if (x2 <= x1 || y2 <= y1) return;
    const double cx = (x1 + x2 - 1) / 2.0, cy = (y1 + y2 - 1) / 2.0;
    const double rx = (x2 - x1) / 2.0, ry = (y2 - y1) / 2.0;
    auto inside = [&](int x, int y) {
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            if (!inside(x, y)) continue;
            const bool outline = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            plot(x, y, outline);
        }
    }
}

}  // namespace varda
