#pragma once
// The transmit ring: txRing and its two positions in the terminal state, and the one type that moves
// them. Positions run 1 .. 10000; advancing past 10000 gives 1. The ring is empty exactly when txReadPos
// equals txWritePos, so at most 9999 bytes wait. Writers (keys, canned texts, macros) put bytes at
// txWritePos; the command channel takes them at txReadPos, one per transmit poll, and also uses the ring
// as the sending buffer of the callsign upload.
//
// A TxRing is a view: it keeps nothing but a reference, so one is made where it is needed.
#include <cstdint>
#include <string_view>

#include "ground/TerminalState.h"

namespace varda {

// The longest callsign the upload carries: its n characters, position n + 1 and the end byte at n + 2
// must fit the ring's positions 1 .. 10000 with txWritePos = n + 3.
inline constexpr std::int32_t kMaxCallsignUpload = kRingSize - 3;

class TxRing {
public:
    explicit TxRing(TerminalState& state) : m_state(state) {}

    // The position after pos.
    static constexpr std::int32_t next(std::int32_t pos) { return pos + 1 > kRingSize ? 1 : pos + 1; }
    // The bytes not yet handed to the board.
    static std::int32_t unsentCount(const TerminalState& state) {
        const std::int32_t n = state.txWritePos - state.txReadPos;
        return n >= 0 ? n : n + kRingSize;
    }
    static bool empty(const TerminalState& state) { return state.txReadPos == state.txWritePos; }

    std::int32_t unsentCount() const { return unsentCount(m_state); }
    bool empty() const { return empty(m_state); }
    // How many more bytes fit.
    std::int32_t room() const { return kRingCapacity - unsentCount(); }

    // Both positions at 1, as the start-up leaves them.
    void reset();
    // The one way to queue a byte: stores it at txWritePos and advances. A byte that finds the ring full
    // is dropped, so no unsent byte is overwritten and the positions never meet (which would read as
    // empty); the result is then false. A 0 is never stored (text goes to the board unescaped, and a 0
    // at a transmit poll would read as the command escape), but that is no refusal.
    bool txPut(std::uint8_t byte);
    // Every byte not yet handed to the board is dropped; the bytes themselves are not erased.
    void dropUnsent() { m_state.txWritePos = m_state.txReadPos; }
    // The byte at txReadPos, which then advances. Only for a ring that is not empty.
    std::uint8_t takeNext();
    // The callsign upload's bytes, from position 1 on: the callsign (at most kMaxCallsignUpload
    // characters), a 0 and the end byte; whatever was queued is dropped. Returns the characters loaded.
    std::int32_t loadCallsignUpload(std::string_view call);

private:
    TerminalState& m_state;
};

}  // namespace varda
