#pragma once
// The one way to queue a byte for transmission. The ring holds at most 9999 unsent bytes: a byte that
// finds it full is dropped with a beep, so no unsent byte is overwritten and the positions never
// become equal (which would read as empty). A 0 is dropped too: text goes to the board unescaped, and
// a 0 at a transmit poll would read as the command escape.
#include <cstdint>

#include "ground/Context.h"

namespace varda {

// Returns true when the byte was queued.
bool txPut(TerminalState& state, Form& form, std::uint8_t byte);

}  // namespace varda
