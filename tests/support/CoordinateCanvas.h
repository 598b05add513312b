#pragma once
// A canvas that paints nothing and checks every coordinate it is given, for fuzz targets: a pixel
// grid per input would cost more than the input. Canvases walk every pixel of a line, clipped or not
// (ground/LineRaster.h), so a coordinate far outside the image costs time in proportion to its
// distance; the core holds what it computes from outside numbers to about a million pixels, and
// anything beyond kCoordinateLimit means that a bound is missing. Such a call throws.
#include <string_view>

#include "ground/Canvas.h"

namespace varda::test {

class CoordinateCanvas final : public Canvas {
public:
    static constexpr int kCoordinateLimit = 1 << 21;

    CoordinateCanvas(int width, int height) : m_width(width), m_height(height) {}

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void setPenColor(Rgb) override {}
    void moveTo(int x, int y) override { point(x, y); }
    void lineTo(int x, int y) override { point(x, y); }
    void rectangle(int x1, int y1, int x2, int y2, Rgb) override { box(x1, y1, x2, y2); }
    void ellipse(int x1, int y1, int x2, int y2, Rgb) override { box(x1, y1, x2, y2); }
    void text(int x, int y, std::string_view text, Rgb, Rgb) override;

    // Every call that carried coordinates.
    long operations = 0;

private:
    void point(int x, int y);
    void box(int x1, int y1, int x2, int y2);

    int m_width, m_height;
};

}  // namespace varda::test
