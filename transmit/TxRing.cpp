/*
 * Queues one byte at the write position and then advances it; a zero is refused silently, a full
 * ring audibly.
 */
#include "transmit/TxRing.h"

namespace varda {

bool txPut(TerminalState& state, Form& form, std::uint8_t byte) {
    if (byte == 0) return false;
    if (unsentCount(state) >= kRingCapacity) {
        form.beep();
        return false;
    }
    state.txRing[static_cast<std::size_t>(state.txWritePos)] = byte;
    state.txWritePos = advanceRingPos(state.txWritePos);
    return true;
}

}  // namespace varda
