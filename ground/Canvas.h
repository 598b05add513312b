#pragma once
// The drawing surface of an image control. Lines include their first pixel and not their last, so a
// line from a point to itself draws nothing. Coordinates outside the image are clipped.
#include <cstdint>
#include <string_view>

namespace varda {

// A colour as red, green, blue.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

namespace colors {
inline constexpr Rgb clBlack{0, 0, 0};
inline constexpr Rgb clWhite{255, 255, 255};
inline constexpr Rgb clGray{128, 128, 128};
inline constexpr Rgb clRed{255, 0, 0};
inline constexpr Rgb clPurple{128, 0, 128};
inline constexpr Rgb clGreen{0, 128, 0};
inline constexpr Rgb clBlue{0, 0, 255};
inline constexpr Rgb clSilver{192, 192, 192};
inline constexpr Rgb clAqua{0, 255, 255};
inline constexpr Rgb clTeal{0, 128, 128};
}  // namespace colors

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void setPenColor(Rgb color) = 0;
    virtual void moveTo(int x, int y) = 0;
    // Draws from the current position to (x, y), leaving out the end pixel, and moves there.
    virtual void lineTo(int x, int y) = 0;
    // Outline in the pen colour, inside filled with `fill`; the rectangle spans x1..x2-1, y1..y2-1.
    virtual void rectangle(int x1, int y1, int x2, int y2, Rgb fill) = 0;
    // Ellipse inscribed in the rectangle x1..x2-1, y1..y2-1: outline in the pen colour, filled with `fill`.
    virtual void ellipse(int x1, int y1, int x2, int y2, Rgb fill) = 0;
    // Text with its top-left corner at (x, y), in the surface's default font: its cells (TextCell.h) are
    // filled with `cellColor`, then the characters are written in `fontColor`.
    virtual void text(int x, int y, std::string_view text, Rgb fontColor, Rgb cellColor) = 0;
};

}  // namespace varda
