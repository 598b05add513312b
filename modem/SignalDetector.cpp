#include "modem/SignalDetector.h"

#include <cmath>

namespace varda::modem {
namespace {

// Averages in symbols and their thresholds. Noise keeps the short average below 0.6 and the long one
// below 0.35 (several standard deviations each: no opening in hours of noise in the measurements);
// BPSK stays detected down to about -15 dB in 3 kHz at 31.25 baud; QPSK, by these alone, to about
// -10 dB, and with its decoder's measure below -12 dB.
constexpr double kFastAlpha = 1.0 / 16.0;
constexpr double kSlowAlpha = 1.0 / 48.0;
constexpr double kFastOpen = 0.6;
constexpr double kSlowOpen = 0.35;
constexpr double kSlowClose = 0.2;
constexpr double kFastClose = 0.35;  // the long average lags behind after a quick opening
// A level drop to this fraction of the level held while the signal was present ends it at once.
constexpr double kDropOut = 0.2;
constexpr double kFastLevelAlpha = 1.0 / 3.0;
constexpr double kHeldLevelAlpha = 1.0 / 32.0;

}  // namespace

bool SignalDetector::strong() const { return m_present && (std::abs(m_fast) > kFastClose || std::abs(m_slow) > kSlowOpen); }

void SignalDetector::reset() {
    m_fast = {};
    m_slow = {};
    m_fastLevel = 0.0;
    m_heldLevel = 0.0;
    m_present = false;
    m_droppedOut = false;
}

void SignalDetector::push(std::complex<float> step, std::complex<float> symbol, bool decoderFits) {
    const double magnitude = std::abs(step);
    std::complex<double> unit = magnitude > 0.0 ? std::complex<double>(step) / magnitude : 0.0;
    unit = std::pow(unit, m_order);
    m_fast += kFastAlpha * (unit - m_fast);
    m_slow += kSlowAlpha * (unit - m_slow);

    const double level = std::norm(std::complex<double>(symbol));
    m_fastLevel += kFastLevelAlpha * (level - m_fastLevel);
    m_droppedOut = false;
    if (!m_present) {
        if (std::abs(m_fast) > kFastOpen || std::abs(m_slow) > kSlowOpen || decoderFits) {
            m_present = true;
            m_heldLevel = m_fastLevel;
        }
        return;
    }
    m_heldLevel += kHeldLevelAlpha * (level - m_heldLevel);
    if (m_fastLevel < kDropOut * m_heldLevel) {
        // Gone: forget it entirely, so the noise that follows starts from nothing.
        m_present = false;
        m_droppedOut = true;
        m_fast = {};
        m_slow = {};
    } else if (std::abs(m_slow) < kSlowClose && std::abs(m_fast) < kFastClose && !decoderFits) {
        m_present = false;
    }
}

}  // namespace varda::modem
