#include "modem/SnrMeter.h"

#include <liquid/liquid.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varda::modem {
namespace {

// The means are plain averages until they span this many symbols, then running means over about
// twice as many: the reading of a long over comes from its last half minute or so at 31.25 baud,
// with a scatter of a few tenths of a decibel.
constexpr double kAlpha = 1.0 / 512.0;
constexpr std::size_t kDelay = 32;   // symbols the detector must stay open after a symbol
constexpr std::size_t kWindow = 16;  // steps either side that give a step's mean turn
constexpr double kSwitchDb = -3.0;
// Keeps the leak's fit solvable where the neighbours' turns do not vary (idle, BPSK's across part).
constexpr double kRidge = 1e-3;

double toDb3k(double symbolSnr, double baud) { return 10.0 * std::log10(symbolSnr * baud / 3000.0); }

}  // namespace

void SnrMeter::reset() {
    m_symbols.clear();
    m_counted = m_steps = m_spreadShare = 0.0;
    m_power = m_power2 = m_stepSize = m_across = 0.0;
    m_leak.fill(0.0);
    m_features.fill(0.0);
}

void SnrMeter::push(std::complex<float> symbol, bool present) {
    if (!present) {
        m_symbols.clear();
        return;
    }
    const std::complex<double> x(symbol);
    const std::complex<double> step = m_symbols.empty() ? std::complex<double>{} : x * std::conj(m_symbols.back().value);
    m_symbols.push_back({x, step, {}});
    const std::size_t n = m_symbols.size();
    if (n > kWindow) decide(n - 1 - kWindow);
    if (n > kDelay) count(n - 1 - kDelay);
    // Kept: the window behind the next step to decide, and the next to count with the two before it
    // (the leak's fit reaches two symbols back from the symbol before).
    while (m_symbols.size() > std::max(kDelay + 3, 2 * kWindow + 1)) m_symbols.pop_front();
}

void SnrMeter::decide(std::size_t at) {
    // The steps' mean turn (a residual offset's) from the steps either side, each raised to the
    // order, which takes the data out; a window centred on the step follows a changing turn without
    // lag. The decided point is the nearest of the turned constellation's, whichever of the order's
    // turns the window picks.
    const std::size_t first = at >= kWindow ? at - kWindow : 0;
    const std::size_t last = std::min(m_symbols.size() - 1, at + kWindow);
    std::complex<double> sum{};
    for (std::size_t i = first; i <= last; ++i) {
        const std::complex<double> t = m_symbols[i].step;
        if (const double size = std::abs(t); size > 0.0) sum += std::pow(t / size, m_order);
    }
    const std::complex<double> t = m_symbols[at].step;
    if (std::abs(t) <= 0.0) return;
    const double turn = std::arg(sum) / m_order;
    const double spacing = 2.0 * std::numbers::pi / m_order;
    const double off = std::round(std::remainder(std::arg(t) - turn, 2.0 * std::numbers::pi) / spacing);
    m_symbols[at].point = std::polar(1.0, turn + off * spacing);
}

std::array<double, SnrMeter::kFeatures> SnrMeter::neighbours(std::size_t at) const {
    // The turn from symbol `at` to each neighbour, by the decided steps between (0 where one is
    // missing): in phase and across.
    const auto point = [this](std::ptrdiff_t i) {
        return i >= 0 && static_cast<std::size_t>(i) < m_symbols.size() ? m_symbols[static_cast<std::size_t>(i)].point : std::complex<double>{};
    };
    const auto k = static_cast<std::ptrdiff_t>(at);
    const std::complex<double> turns[] = {std::conj(point(k) * point(k - 1)), std::conj(point(k)), point(k + 1), point(k + 1) * point(k + 2)};
    std::array<double, kFeatures> f{};
    for (std::size_t i = 0; i < std::size(turns); ++i) {
        f[2 * i] = turns[i].real();
        f[2 * i + 1] = turns[i].imag();
    }
    return f;
}

void SnrMeter::count(std::size_t at) {
    const Symbol& s = m_symbols[at];
    const double power = std::norm(s.value);
    // Plain averages at first, then running means.
    m_counted += 1.0;
    const double alpha = std::max(kAlpha, 1.0 / m_counted);
    m_power += alpha * (power - m_power);
    m_power2 += alpha * (power * power - m_power2);
    if (std::norm(s.point) <= 0.0) return;
    // The step's component across its decided point turns with each symbol's leak: this symbol's
    // less the one's before it.
    const double across = (s.step * std::conj(s.point)).imag();
    const auto now = neighbours(at);
    const auto before = neighbours(at - 1);
    std::array<double, kFeatures> f{};
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = now[i] - before[i];
    m_steps += 1.0;
    const double beta = std::max(kAlpha, 1.0 / m_steps);
    m_spreadShare = (1.0 - beta) * (1.0 - beta) * m_spreadShare + beta * beta;
    m_stepSize += beta * (std::abs(s.step) - m_stepSize);
    m_across += beta * (across * across - m_across);
    for (std::size_t i = 0; i < f.size(); ++i) {
        m_leak[i] += beta * (f[i] * across - m_leak[i]);
        for (std::size_t j = 0; j < f.size(); ++j) m_features[i * f.size() + j] += beta * (f[i] * f[j] - m_features[i * f.size() + j]);
    }
}

double SnrMeter::estimate(double baud, double efficiency) const {
    // Moments: signal power S from 2 M2^2 - M4, noise M2 - S.
    const double signal = std::sqrt(std::max(0.0, 2.0 * m_power * m_power - m_power2));
    const double noise = m_power - signal;
    if (signal <= 0.0) return -30.0;
    const double moments = noise > 0.0 ? toDb3k(signal / noise / efficiency, baud) : 60.0;
    if (moments < kSwitchDb) return std::clamp(moments, -30.0, 60.0);
    // Across the decided points, less what the leak's fit explains: the least-squares residual.
    std::array<double, kFeatures * kFeatures> normal = m_features;
    std::array<double, kFeatures> rhs = m_leak;
    std::array<double, kFeatures> fit{};
    for (std::size_t i = 0; i < rhs.size(); ++i) normal[i * rhs.size() + i] += kRidge;
    matrix_linsolve(normal.data(), kFeatures, rhs.data(), fit.data(), nullptr);
    double explained = 0.0;
    for (std::size_t i = 0; i < rhs.size(); ++i) explained += fit[i] * m_leak[i];
    // The fit keeps a known share of the noise itself: a least-squares fit of k terms to samples of
    // total squared weight V leaves 1 - kV of it (BPSK's neighbours turn only in phase: half the
    // terms).
    const double terms = m_order == 2 ? kFeatures / 2 : kFeatures;
    const double residual = (m_across - explained) / std::max(1.0 - terms * m_spreadShare, 0.5);
    // A step is S plus noise terms of variance 2 S N (N each symbol's noise), half of it across.
    if (residual <= 0.0 || m_stepSize <= 0.0) return 60.0;
    const double n = residual / m_stepSize;
    const double s = std::max(m_power - n, 1e-30);
    return std::clamp(toDb3k(s / n / efficiency, baud), -30.0, 60.0);
}

}  // namespace varda::modem
