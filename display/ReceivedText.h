#pragma once
// The received text window OUTPUT: text bytes from the board, with backspace, carriage return and the
// private-text reflection. The window only grows; nothing is ever removed but by a backspace on the
// current line.
#include <cstdint>

#include "ground/Context.h"
#include "ground/TerminalWatcher.h"

namespace varda {

// The private-text reflection constant K: while the reflection is on, every typed and every received
// character code x becomes K - x modulo 256. Both stations of a private conversation must use the same
// value. 255 maps every ASCII code 1..127 onto 128..254, so reflected text never carries a zero or a
// control code.
inline constexpr std::uint8_t kReflectionConstant = 255;

constexpr std::uint8_t reflect(std::uint8_t x) { return static_cast<std::uint8_t>(kReflectionConstant - x); }

class ReceivedText {
public:
    explicit ReceivedText(Context& context) : m_ctx(context) {}

    // Returns what the byte did to the window.
    TextChange receiveTextByte(std::uint8_t b);

private:
    Context& m_ctx;
};

}  // namespace varda
