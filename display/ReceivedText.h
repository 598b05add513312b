#pragma once
// The received text window OUTPUT: text bytes from the board, with backspace, carriage return and the
// private-text reflection. The window only grows; nothing is ever removed but by a backspace on the
// current line.
#include <cstdint>

#include "ground/Context.h"
#include "ground/Reflection.h"
#include "ground/TerminalWatcher.h"

namespace varda {

class ReceivedText {
public:
    explicit ReceivedText(Context& context) : m_ctx(context) {}

    // Returns what the byte did to the window.
    TextChange receiveTextByte(std::uint8_t b);

private:
    Context& m_ctx;
};

}  // namespace varda
