#include "board/LinePacer.h"

#include <algorithm>

namespace varda::board {

void LinePacer::push(std::span<const std::uint8_t> item) {
    if (item.empty()) return;
    m_queue.insert(m_queue.end(), item.begin(), item.end());
}

std::int64_t LinePacer::drainMicros() const {
    return static_cast<std::int64_t>(static_cast<double>(m_queue.size()) * 1e6 / kBytesPerSecond);
}

void LinePacer::release(std::int64_t micros, std::vector<std::uint8_t>& out) {
    if (!m_open) {
        m_queue.clear();
        m_credit = 0.0;
        return;
    }
    m_credit += static_cast<double>(micros) * kBytesPerSecond / 1e6;
    // An idle line does not save up time: credit beyond one slice would let a burst out faster
    // than the line could carry it.
    const double maxCredit = std::max(1.0, static_cast<double>(micros) * kBytesPerSecond / 1e6);
    std::size_t n = std::min(m_queue.size(), static_cast<std::size_t>(m_credit));
    m_credit -= static_cast<double>(n);
    if (m_queue.empty()) m_credit = std::min(m_credit, maxCredit);
    out.insert(out.end(), m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(n));
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(n));
}

void LinePacer::setOpen(bool open) {
    if (open == m_open) return;
    m_open = open;
    if (!open) return;
    // Whatever was queued was dropped while closed, so the new listener starts at an item boundary.
    m_queue.clear();
    m_credit = 0.0;
}

}  // namespace varda::board
