#include "ground/TxRing.h"

#include <algorithm>

#include "ground/LineNames.h"

namespace varda {

namespace {
std::size_t at(std::int32_t pos) { return static_cast<std::size_t>(pos); }
}  // namespace

void TxRing::reset() {
    m_state.txWritePos = 1;
    m_state.txReadPos = 1;
}

bool TxRing::txPut(std::uint8_t byte) {
    if (byte == 0) return true;
    if (room() <= 0) return false;
    m_state.txRing[at(m_state.txWritePos)] = byte;
    m_state.txWritePos = next(m_state.txWritePos);
    return true;
}

std::uint8_t TxRing::takeNext() {
    const std::uint8_t byte = m_state.txRing[at(m_state.txReadPos)];
    m_state.txReadPos = next(m_state.txReadPos);
    return byte;
}

std::int32_t TxRing::loadCallsignUpload(std::string_view call) {
    reset();
    // A text that does not fit the ring goes as its first kMaxCallsignUpload characters.
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(call.size(), kMaxCallsignUpload));
    for (std::int32_t i = 0; i < n; ++i) m_state.txRing[at(i + 1)] = static_cast<std::uint8_t>(call[at(i)]);
    // Position n + 1 is 0, as the board always found it at start-up.
    m_state.txRing[at(n + 1)] = 0;
    m_state.txRing[at(n + 2)] = kCallsignEnd;
    m_state.txWritePos = n + 3;
    return n;
}

}  // namespace varda
