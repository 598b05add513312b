#include "modem/PreambleDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varda::modem {
namespace {

constexpr int kHopSymbols = 2;
// Each tone must stand this many times above the noise floor, and this many times above the mean
// of the bins between the tones. On noise alone the weaker of two bins passes the first with a
// chance of exp(-2 x 12) per place; the tones of a preamble at -12.5 dB (3 kHz, 31.25 baud) stand
// near 28 once the window is full.
constexpr double kToneOverFloor = 12.0;
constexpr double kToneOverMiddle = 4.0;
constexpr double kAgreeHz = 0.5;  // two looks in a row, this close

}  // namespace

void PreambleDetector::configure(double baud, int samplesPerSymbol, int windowSymbols, double searchHz) {
    samplesPerSymbol = std::max(1, samplesPerSymbol);
    m_window = static_cast<std::size_t>(std::max(1, windowSymbols) * samplesPerSymbol);
    m_hop = static_cast<std::size_t>(kHopSymbols * samplesPerSymbol);
    // The window padded with zeros to at least twice its length, for bins fine enough to place a
    // tone between them.
    std::size_t length = 1;
    while (length < 2 * m_window) length *= 2;
    if (!m_fft || m_fft->size() != length) m_fft = std::make_unique<Fft>(length);
    m_power.assign(length, 0.0);
    m_binHz = baud * samplesPerSymbol / static_cast<double>(length);
    m_half = static_cast<int>(std::lround(baud / 2.0 / m_binHz));
    m_searchBins = static_cast<int>(std::floor(searchHz / m_binHz));
    m_taper.resize(m_window);
    for (std::size_t i = 0; i < m_window; ++i) {
        m_taper[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) / static_cast<double>(m_window)));
    }
    m_ring.assign(m_window, {});
    reset();
}

void PreambleDetector::reset() {
    std::fill(m_ring.begin(), m_ring.end(), std::complex<float>{});
    m_write = 0;
    m_filled = 0;
    m_sinceLook = 0;
    m_lastLook.reset();
    m_offsetHz = 0.0;
}

bool PreambleDetector::push(std::complex<float> x) {
    if (m_ring.empty()) return false;
    m_ring[m_write] = x;
    m_write = (m_write + 1) % m_ring.size();
    m_filled = std::min(m_filled + 1, m_ring.size());
    if (++m_sinceLook < m_hop || m_filled < m_ring.size()) return false;
    m_sinceLook = 0;
    const std::optional<double> found = look();
    const bool agreed = found && m_lastLook && std::abs(*found - *m_lastLook) <= kAgreeHz;
    m_lastLook = found;
    if (!agreed) return false;
    m_offsetHz = *found;
    return true;
}

double PreambleDetector::power(int bin) const {
    const auto length = static_cast<int>(m_power.size());
    return m_power[static_cast<std::size_t>(((bin % length) + length) % length)];
}

std::optional<double> PreambleDetector::look() {
    auto& in = m_fft->in();
    std::fill(in.begin(), in.end(), std::complex<float>{});
    for (std::size_t i = 0; i < m_window; ++i) in[i] = m_ring[(m_write + i) % m_window] * m_taper[i];
    m_fft->run();
    for (std::size_t k = 0; k < m_power.size(); ++k) m_power[k] = std::norm(std::complex<double>(m_fft->out()[k]));

    const int half = m_half;
    const int quarter = half / 2;
    const double binHz = m_binHz;
    // The noise floor: the median bin over the search range and a tone's distance beyond, where
    // a preamble's two tones take a few bins only. (The median of exponential bins is ln 2 of their mean.)
    std::vector<double> around;
    for (int k = -m_searchBins - 2 * half; k <= m_searchBins + 2 * half; ++k) around.push_back(power(k));
    std::nth_element(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2), around.end());
    const double floor = around[around.size() / 2] / std::numbers::ln2;
    if (floor <= 0.0) return std::nullopt;

    int best = 0;
    double bestSum = 0.0;
    for (int k = -m_searchBins; k <= m_searchBins; ++k) {
        const double low = power(k - half), high = power(k + half);
        const double weaker = std::min(low, high);
        if (weaker < kToneOverFloor * floor) continue;
        double middle = 0.0;
        for (int j = k - quarter; j <= k + quarter; ++j) middle += power(j);
        middle /= 2 * quarter + 1;
        if (weaker < kToneOverMiddle * middle) continue;
        if (low + high > bestSum) {
            bestSum = low + high;
            best = k;
        }
    }
    if (bestSum == 0.0) return std::nullopt;
    // Each tone's own peak between bins; the carrier lies midway.
    const double carrier = 0.5 * (tonePeak(best - half) + half + tonePeak(best + half) - half);
    return carrier * binHz;
}

double PreambleDetector::tonePeak(int at) const {
    int peak = at;
    for (int k = at - 2; k <= at + 2; ++k) {
        if (power(k) > power(peak)) peak = k;
    }
    // A parabola through the logarithms of the peak bin and its neighbours (the taper's main lobe
    // is close to a Gaussian there).
    const double l = std::log(std::max(power(peak - 1), 1e-30)), c = std::log(std::max(power(peak), 1e-30)),
                 r = std::log(std::max(power(peak + 1), 1e-30));
    const double denom = l - 2.0 * c + r;
    const double shift = denom < 0.0 ? std::clamp(0.5 * (l - r) / denom, -0.5, 0.5) : 0.0;
    return peak + shift;
}

}  // namespace varda::modem
