/*
 * Keeps one deadline, m_next, which microsUntilReady() turns into a wait and exchange() moves on.
 * exchange() itself does not wait, so the caller must.
 */
#include "host/PacedPort.h"

#include "board/Board.h"

namespace varda::host {

namespace {
constexpr std::chrono::microseconds kBlock(board::Board::kBlockMicros);
constexpr std::chrono::seconds kMostBehind(1);
}  // namespace

PacedPort::PacedPort(board::AudioPort& inner) : m_inner(inner), m_next(Clock::now() + kBlock) {}

long long PacedPort::microsUntilReady() {
    const long long inner = m_inner.microsUntilReady();
    if (inner < 0) return inner;
    // Rounded up, so that 0.4 microseconds left gives 1 and not 0.
    const auto wait = std::chrono::ceil<std::chrono::microseconds>(m_next - Clock::now()).count();
    return std::max(inner, std::max(0LL, static_cast<long long>(wait)));
}

void PacedPort::exchange(std::span<const float> tx, std::span<float> rx) {
    m_inner.exchange(tx, rx);
    // Counted from the old deadline, not from now, so one late block does not delay the later
    // ones.
    m_next += kBlock;
    if (Clock::now() - m_next > kMostBehind) {
        if (log) log("fell more than a second behind real time; catching up");
        m_next = Clock::now() + kBlock;
    }
}

}  // namespace varda::host
