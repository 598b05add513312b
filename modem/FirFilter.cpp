/*
 * Prepares the reversed taps and the history that the header's inline filter loop reads.
 */
#include "modem/FirFilter.h"

#include <liquid/liquid.h>

#include <numeric>

namespace varda::modem {

void FirFilter::setTaps(const std::vector<float>& taps) {
    m_reversed.assign(taps.rbegin(), taps.rend());
    // A single unit tap passes samples through unchanged; push() needs at least one slot.
    if (m_reversed.empty()) m_reversed.push_back(1.0f);
    // Doubled because push() stores each sample twice, one filter length apart.
    m_history.assign(2 * m_reversed.size(), {});
    m_write = 0;
}

void FirFilter::reset() {
    std::fill(m_history.begin(), m_history.end(), std::complex<float>{});
    m_write = 0;
}

std::vector<float> FirFilter::lowPass(std::size_t length, double cutoff, double stopBandDb) {
    std::vector<float> taps(length);
    liquid_firdes_kaiser(static_cast<unsigned>(length), static_cast<float>(cutoff), static_cast<float>(stopBandDb), 0.0f, taps.data());
    const double sum = std::accumulate(taps.begin(), taps.end(), 0.0);
    for (float& t : taps) t = static_cast<float>(t / sum);
    return taps;
}

}  // namespace varda::modem
