#pragma once
// The private-text reflection, the one rule the keyboard (what is typed) and the received text (what
// comes in) share: while the reflection is on, every character code x becomes K - x modulo 256. Both
// stations of a private conversation must use the same value. 255 maps every ASCII code 1..127 onto
// 128..254, so reflected text never carries a zero or a control code.
#include <cstdint>

namespace varda {

inline constexpr std::uint8_t kReflectionConstant = 255;

constexpr std::uint8_t reflect(std::uint8_t x) { return static_cast<std::uint8_t>(kReflectionConstant - x); }

}  // namespace varda
