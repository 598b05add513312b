#include "modem/SymbolEqualizer.h"

#include <liquid/liquid.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varda::modem {
namespace {

constexpr int kTaps = 2 * SymbolEqualizer::kSide + 1;

}  // namespace

void SymbolEqualizer::design(const std::vector<float>& receiveTaps, double samplesPerSymbol) {
    // The sent pulse at the filter's rate: the fade-in of one symbol followed by its fade-out.
    const auto pulseLength = static_cast<std::size_t>(std::floor(2.0 * samplesPerSymbol)) + 1;
    std::vector<double> pulse(pulseLength);
    double pulseEnergy = 0.0;
    for (std::size_t m = 0; m < pulseLength; ++m) {
        pulse[m] = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(m) / samplesPerSymbol);
        pulseEnergy += pulse[m] * pulse[m];
    }
    std::vector<double> seen(pulseLength + receiveTaps.size() - 1, 0.0);
    for (std::size_t i = 0; i < pulseLength; ++i) {
        for (std::size_t j = 0; j < receiveTaps.size(); ++j) seen[i + j] += pulse[i] * receiveTaps[j];
    }
    const auto peakIt = std::max_element(seen.begin(), seen.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
    double peak = static_cast<double>(peakIt - seen.begin());
    const auto pi = static_cast<std::size_t>(peak);
    if (pi > 0 && pi + 1 < seen.size()) {
        const double l = seen[pi - 1], c = seen[pi], r = seen[pi + 1];
        const double denom = l - 2.0 * c + r;
        if (std::abs(denom) > 1e-12) peak += std::clamp(0.5 * (l - r) / denom, -0.5, 0.5);
    }
    const auto at = [&seen](double t) {
        if (t < 0.0 || t > static_cast<double>(seen.size() - 1)) return 0.0;
        const auto i = static_cast<std::size_t>(t);
        const double f = t - static_cast<double>(i);
        return i + 1 < seen.size() ? seen[i] + f * (seen[i + 1] - seen[i]) : seen[i];
    };
    // The pulse at symbol spacing around its peak, then taps c minimising |c * s - unit|^2.
    constexpr int kSpan = 4;
    std::array<double, 2 * kSpan + 1> s{};
    for (int k = -kSpan; k <= kSpan; ++k) s[static_cast<std::size_t>(k + kSpan)] = at(peak + k * samplesPerSymbol);
    const auto sAt = [&s](int k) { return std::abs(k) > kSpan ? 0.0 : s[static_cast<std::size_t>(k + kSpan)]; };
    std::array<double, kTaps * kTaps> normal{};  // row-major
    std::array<double, kTaps> rhs{};
    for (int n = -kSpan - kSide; n <= kSpan + kSide; ++n) {
        for (int i = -kSide; i <= kSide; ++i) {
            for (int j = -kSide; j <= kSide; ++j) {
                normal[static_cast<std::size_t>((i + kSide) * kTaps + j + kSide)] += sAt(n - i) * sAt(n - j);
            }
            if (n == 0) rhs[static_cast<std::size_t>(i + kSide)] += sAt(-i);
        }
    }
    // The normal equations are symmetric and positive definite (the pulse is never zero at its peak).
    std::array<double, kTaps> c{};
    matrix_linsolve(normal.data(), kTaps, rhs.data(), c.data(), nullptr);
    double gain = 0.0;
    for (int j = -kSide; j <= kSide; ++j) gain += c[static_cast<std::size_t>(j + kSide)] * sAt(-j);
    if (std::abs(gain) < 1e-12) gain = 1.0;
    // Noise through filter and equaliser: the filter's autocorrelation at whole-symbol lags.
    const auto autocorrelation = [&receiveTaps](long lag) {
        lag = std::abs(lag);
        double r = 0.0;
        for (std::size_t n = 0; n + static_cast<std::size_t>(lag) < receiveTaps.size(); ++n)
            r += static_cast<double>(receiveTaps[n]) * receiveTaps[n + static_cast<std::size_t>(lag)];
        return r;
    };
    double noise = 0.0;
    for (int i = -kSide; i <= kSide; ++i) {
        for (int j = -kSide; j <= kSide; ++j) {
            noise += c[static_cast<std::size_t>(i + kSide)] * c[static_cast<std::size_t>(j + kSide)] *
                     autocorrelation(std::lround((i - j) * samplesPerSymbol));
        }
    }
    m_efficiency = noise > 0.0 && pulseEnergy > 0.0 ? std::min(1.0, gain * gain / noise / pulseEnergy) : 1.0;
    for (std::size_t i = 0; i < m_taps.size(); ++i) m_taps[i] = static_cast<float>(c[i] / gain);
    reset();
}

std::complex<float> SymbolEqualizer::push(std::complex<float> symbol, double turnPerSymbol) {
    std::copy_backward(m_line.begin(), m_line.end() - 1, m_line.end());
    m_line[0] = symbol;
    // Output for the symbol kSide back: tap j weighs the sample j symbols before it, turned on by j
    // half-steps to meet the leak in its phase.
    const double half = 0.5 * turnPerSymbol;
    const std::complex<float> turn(static_cast<float>(std::cos(half)), static_cast<float>(std::sin(half)));
    std::complex<float> out = m_taps[kSide] * m_line[kSide];
    std::complex<float> later = 1.0f, earlier = 1.0f;
    for (std::size_t j = 1; j <= kSide; ++j) {
        later *= std::conj(turn);
        earlier *= turn;
        out += m_taps[kSide - j] * later * m_line[kSide - j];
        out += m_taps[kSide + j] * earlier * m_line[kSide + j];
    }
    return out;
}

}  // namespace varda::modem
