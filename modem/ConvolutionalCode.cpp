#include "modem/ConvolutionalCode.h"

#include <algorithm>
#include <bit>

namespace varda::modem {

int ConvolutionalEncoder::phaseStep(unsigned reg) {
    const auto parity = [](unsigned v) { return std::popcount(v) & 1; };
    const int symbol = parity(reg & 0x17u) | (parity(reg & 0x19u) << 1);
    // Symbol 0 reverses the phase, 1 turns it back a quarter, 2 keeps it, 3 turns it on a quarter.
    constexpr std::array<int, 4> kStep = {2, 3, 0, 1};
    return kStep[static_cast<std::size_t>(symbol)];
}

int ConvolutionalEncoder::push(int bit) {
    m_register = ((m_register << 1) | (bit != 0 ? 1u : 0u)) & 0x1Fu;
    return phaseStep(m_register);
}

ViterbiDecoder::ViterbiDecoder(int depth) : m_depth(std::clamp(depth, 5, 63)) { reset(); }

void ViterbiDecoder::reset() {
    m_metric.fill(0.0f);
    m_path.fill(0);
    m_seen = 0;
}

std::optional<int> ViterbiDecoder::push(const std::array<float, 4>& stepScores) {
    std::array<float, kStates> metric{};
    std::array<std::uint64_t, kStates> path{};
    for (unsigned next = 0; next < kStates; ++next) {
        // The state is the last four bits; `next` came from one of two states that differ in the
        // oldest bit, which the register of this step still holds as bit 4.
        const unsigned from0 = next >> 1;
        const unsigned from1 = from0 | 8u;
        const float m0 = m_metric[from0] + stepScores[static_cast<std::size_t>(ConvolutionalEncoder::phaseStep(next))];
        const float m1 = m_metric[from1] + stepScores[static_cast<std::size_t>(ConvolutionalEncoder::phaseStep(next | 16u))];
        const unsigned from = m1 > m0 ? from1 : from0;
        metric[next] = std::max(m0, m1);
        path[next] = (m_path[from] << 1) | (next & 1u);
    }
    // Keep the metrics small; only their differences matter.
    const float best = *std::max_element(metric.begin(), metric.end());
    m_lastGain = best;
    for (auto& m : metric) m -= best;
    m_metric = metric;
    m_path = path;
    if (++m_seen < m_depth) return std::nullopt;
    const auto bestState = static_cast<std::size_t>(std::max_element(m_metric.begin(), m_metric.end()) - m_metric.begin());
    return static_cast<int>((m_path[bestState] >> (m_depth - 1)) & 1u);
}

}  // namespace varda::modem
