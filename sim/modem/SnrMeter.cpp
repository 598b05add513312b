#include "sim/modem/SnrMeter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varda::sim {
namespace {

constexpr double kAlpha = 1.0 / 64.0;
constexpr double kTurnAlpha = 1.0 / 16.0;
constexpr std::size_t kDelay = 32;  // symbols the detector must stay open after a symbol
constexpr double kSwitchDb = -3.0;

double toDb3k(double symbolSnr, double baud) { return 10.0 * std::log10(symbolSnr * baud / 3000.0); }

}  // namespace

void SnrMeter::reset() {
    m_pending.clear();
    m_started = false;
    m_power = m_power2 = m_stepSize = m_across = 0.0;
    m_turn = {};
}

void SnrMeter::push(std::complex<float> symbol, std::complex<float> step, bool present) {
    if (!present) {
        m_pending.clear();
        return;
    }
    m_pending.push_back({std::norm(std::complex<double>(symbol)), std::complex<double>(step)});
    if (m_pending.size() <= kDelay) return;
    count(m_pending.front());
    m_pending.pop_front();
}

void SnrMeter::count(const Sample& s) {
    const double size = std::abs(s.step);
    if (!m_started) {
        // The first signal since tuning: start the means from it.
        m_started = true;
        m_power = s.power;
        m_power2 = s.power * s.power;
        m_stepSize = size;
    }
    m_power += kAlpha * (s.power - m_power);
    m_power2 += kAlpha * (s.power * s.power - m_power2);
    m_stepSize += kAlpha * (size - m_stepSize);
    if (size <= 0.0) return;
    m_turn += kTurnAlpha * (std::pow(s.step / size, m_order) - m_turn);
    // The step's angle from the nearest constellation point, once the mean turn is taken out.
    const double spacing = 2.0 * std::numbers::pi / m_order;
    const double angle = std::arg(s.step) - std::arg(m_turn) / m_order;
    const double off = std::remainder(angle, spacing);
    const double across = size * std::sin(off);
    m_across += kAlpha * (across * across - m_across);
}

double SnrMeter::estimate(double baud, double efficiency) const {
    // Moments: signal power S from 2 M2^2 - M4, noise M2 - S.
    const double signal = std::sqrt(std::max(0.0, 2.0 * m_power * m_power - m_power2));
    const double noise = m_power - signal;
    if (signal <= 0.0) return -30.0;
    const double moments = noise > 0.0 ? toDb3k(signal / noise / efficiency, baud) : 60.0;
    if (moments < kSwitchDb) return std::clamp(moments, -30.0, 60.0);
    // Steps: a step is S plus noise terms of variance 2 S N (N each symbol's noise), half of it across.
    if (m_across <= 0.0 || m_stepSize <= 0.0) return 60.0;
    const double n = m_across / m_stepSize;
    const double s = std::max(m_power - n, 1e-30);
    return std::clamp(toDb3k(s / n / efficiency, baud), -30.0, 60.0);
}

}  // namespace varda::sim
