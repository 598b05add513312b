#include "modem/AfcLoop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varda::modem {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The wide discriminator's low-pass: flat to about 1.7 baud, so a signal (one baud each side of its
// carrier) up to half a baud off tune passes evenly; stops from about 2.5 baud, so neighbours
// further off do not pull.
constexpr double kWideCutoffBaud = 2.1;
constexpr double kWideSpanSymbols = 6.0;
constexpr double kWideStopBandDb = 74.0;
// FAST LOCK acts on a signal behind the wide low-pass when its phase steps line up this well (noise
// stays below it by more than three standard deviations).
constexpr double kWideQualityAlpha = 1.0 / 16.0;
constexpr double kWidePresent = 0.6;
constexpr int kAcquireSymbols = 48;
constexpr double kWeakQpskWideFrom = 0.3;  // of the symbol rate
constexpr double kAcquireSpeed = 3.0;

}  // namespace

void AfcLoop::configure(double baud, double sampleRate, int order, bool fastLock) {
    m_baud = baud;
    m_sampleRate = sampleRate;
    m_order = order;
    m_fastLock = fastLock;
    // FAST LOCK: wider range, quicker loops (and more frequency jitter at low SNR). The quarter-turn
    // steps of QPSK are rotations that the wide discriminator takes for frequency, so it averages
    // longer there.
    const double speed = fastLock ? 4.0 : 1.0;
    m_wideAlpha = std::min(0.5, (order == 4 ? 1.0 / 32.0 : 1.0 / 8.0) * speed);
    m_wideGain = (order == 4 ? 0.02 : 0.05) * speed;
    m_fineAlpha = fastLock ? 0.25 : 0.125;
    m_fineGain = 0.03 * speed;
    m_range = (fastLock ? 2.0 : 1.0) * baud;

    const double samplesPerSymbol = sampleRate / baud;
    const auto length = static_cast<std::size_t>(std::lround(kWideSpanSymbols * samplesPerSymbol)) | 1u;
    m_wideFilter.setTaps(FirFilter::lowPass(length, kWideCutoffBaud * baud / sampleRate, kWideStopBandDb));
    reset();
}

void AfcLoop::reset() {
    m_previous = {};
    m_wideSymbol = {};
    m_wide = {};
    m_fine = {};
    m_residualHz = 0.0;
    m_wideHz = 0.0;
    m_acquiring = kAcquireSymbols;
    m_wideLast = {};
    m_wideAtSymbol = {};
    m_wideQuality = {};
}

void AfcLoop::pushSample(std::complex<float> x) {
    const std::complex<float> y = m_wideFilter.filter(x);
    m_wideSymbol += std::complex<double>(y * std::conj(m_previous));
    m_previous = y;
    m_wideLast = y;
}

double AfcLoop::pushSymbol(std::complex<float> step, bool signalPresent, bool strong) {
    m_wide += m_wideAlpha * (m_wideSymbol - m_wide);
    m_wideSymbol = {};
    const double magnitude = std::abs(step);
    if (magnitude > 0.0) {
        const std::complex<double> lifted = std::pow(std::complex<double>(step) / magnitude, m_order) * magnitude;
        m_fine += m_fineAlpha * (lifted - m_fine);
    }
    const std::complex<float> wideStep = m_wideLast * std::conj(m_wideAtSymbol);
    m_wideAtSymbol = m_wideLast;
    if (const double size = std::abs(wideStep); size > 0.0) {
        m_wideQuality += kWideQualityAlpha * (std::pow(std::complex<double>(wideStep) / size, m_order) - m_wideQuality);
    }
    if (std::norm(m_wide) == 0.0) return 0.0;
    const double wideHz = std::arg(m_wide) * m_sampleRate / kTwoPi;
    m_wideHz = wideHz;
    const double fineHz = std::arg(m_fine) / m_order * m_baud / kTwoPi;
    // The fine reading folds over at baud / (2 * order); trust it only inside that, with room for the
    // wide reading coming out low in noise. A weak QPSK signal scatters the wide reading: there it
    // only acts beyond the quarter of the symbol rate that the receiver's quarter-turn check covers.
    const double wideFrom = m_order == 4 && !strong && !m_fastLock ? kWeakQpskWideFrom * m_baud : m_baud / (2.5 * m_order);
    const bool wide = std::abs(wideHz) > wideFrom;
    m_residualHz = wide ? wideHz : fineHz;
    if (m_fastLock && std::abs(m_wideQuality) > kWidePresent) signalPresent = true;
    if (!signalPresent) return 0.0;
    double gain = wide ? m_wideGain : m_fineGain;
    if (m_acquiring > 0) {
        --m_acquiring;
        if (!m_fastLock) gain *= kAcquireSpeed;
    }
    return gain * m_residualHz;
}

}  // namespace varda::modem
