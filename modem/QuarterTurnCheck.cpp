#include "modem/QuarterTurnCheck.h"

namespace varda::modem {
namespace {

constexpr double kAlpha = 1.0 / 64.0;
constexpr int kSettleSymbols = 96;  // before a verdict: the means must have filled
// How much faster the turned decoder's best path must grow than the main one's (per symbol, steps of
// about unit size). Measured: on tune the turned one grows slower by 0.23 at 20 dB and by 0.16 at
// -12 dB (3 kHz), a quarter off faster by as much; on noise alone the difference has a standard
// deviation of 0.016 and stayed below 0.05 over ten minutes.
constexpr double kMargin = 0.10;

}  // namespace

void QuarterTurnCheck::reset() {
    m_turned.reset();
    m_mainGain = m_turnedGain = 0.0;
    m_symbols = 0;
    m_verdict = 0;
}

void QuarterTurnCheck::push(std::complex<float> step, float mainGain) {
    const std::complex<float> s = step * std::complex<float>(0.0f, -1.0f);  // a quarter turn back
    m_turned.push({s.real(), s.imag(), -s.real(), -s.imag()});
    m_mainGain += kAlpha * (mainGain - m_mainGain);
    m_turnedGain += kAlpha * (m_turned.lastGain() - m_turnedGain);
    if (++m_symbols < kSettleSymbols) return;
    const double lead = m_turnedGain - m_mainGain;
    m_verdict = lead > kMargin ? 1 : lead < -kMargin ? -1 : 0;
}

}  // namespace varda::modem
