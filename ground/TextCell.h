#pragma once
// Where a text goes on an image. A text is written in the drawing surface's default font, one cell per
// character, kTextCellWidth wide and kTextCellHeight high, from its top-left corner (x, y); the baseline
// lies kTextCellBaseline below the top. Text is opaque: its cells are filled first, then the characters
// are written over them. The window's canvas and the tests' canvas both place text by this rule.
#include <cstddef>

namespace varda {

inline constexpr int kTextCellWidth = 8;
inline constexpr int kTextCellHeight = 13;
inline constexpr int kTextCellBaseline = 11;

// The pixels a text covers: columns left .. right - 1, rows top .. bottom - 1.
struct TextCells {
    int left, top, right, bottom;
};

constexpr TextCells textCells(int x, int y, std::size_t characters) {
    return {x, y, x + static_cast<int>(characters) * kTextCellWidth, y + kTextCellHeight};
}

}  // namespace varda
