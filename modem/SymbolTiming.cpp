#include "modem/SymbolTiming.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varda::modem {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Fraction of the measured timing error corrected at each strobe: smooths the strobe beyond what
// the envelope average already does.
constexpr double kLoopGain = 0.25;

}  // namespace

void SymbolTiming::configure(double samplesPerSymbol, double timeConstantSymbols) {
    m_samplesPerSymbol = samplesPerSymbol;
    m_alpha = 1.0 / std::max(1.0, timeConstantSymbols * samplesPerSymbol);
}

void SymbolTiming::reset() {
    m_phase = 0.0;
    m_line = {};
    m_previous = {};
}

bool SymbolTiming::push(std::complex<float> y, std::complex<float>& symbol) {
    const double previousPhase = m_phase;
    m_phase += 1.0 / m_samplesPerSymbol;
    const double power = std::norm(std::complex<double>(y));
    m_line = (1.0 - m_alpha) * m_line + m_alpha * power * std::polar(1.0, -kTwoPi * m_phase);
    bool strobe = false;
    if (m_phase >= 1.0) {
        const auto fraction = static_cast<float>((1.0 - previousPhase) / (m_phase - previousPhase));
        symbol = m_previous + fraction * (y - m_previous);
        m_phase -= 1.0;
        // The envelope peaks where the line's phase says; move the clock so the strobe lands there,
        // and restate the line in the moved clock.
        if (std::norm(m_line) > 0.0) {
            const double error = -std::arg(m_line) / kTwoPi;
            const double shift = kLoopGain * error;
            m_phase -= shift;
            m_line *= std::polar(1.0, kTwoPi * shift);
        }
        strobe = true;
    }
    m_previous = y;
    return strobe;
}

}  // namespace varda::modem
