#include "sim/board/Decimator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varda::sim {

namespace {
constexpr double kKaiserBeta = 8.0;

double besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}
}  // namespace

Decimator::Decimator(double inputRate, double outputRate, double spanOutputs) : m_step(inputRate / outputRate) {
    const auto half = static_cast<std::size_t>(std::lround(spanOutputs * m_step / 2.0));
    const std::size_t length = 2 * half + 1;
    const double cutoff = 0.5 * outputRate / inputRate;  // cycles per input sample
    m_taps.resize(length);
    double sum = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) - static_cast<double>(half);
        const double sinc = t == 0.0 ? 2.0 * cutoff : std::sin(2.0 * std::numbers::pi * cutoff * t) / (std::numbers::pi * t);
        const double r = t / static_cast<double>(half);
        const double window = besselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / besselI0(kKaiserBeta);
        m_taps[i] = static_cast<float>(sinc * window);
        sum += m_taps[i];
    }
    for (float& tap : m_taps) tap = static_cast<float>(tap / sum);  // unit gain at the centre
    m_history.assign(2 * (length + 1), {});
}

std::complex<float> Decimator::filterAt(const std::complex<float>* x) const {
    float re = 0.0f;
    float im = 0.0f;
    for (std::size_t i = 0; i < m_taps.size(); ++i) {
        re += m_taps[i] * x[i].real();
        im += m_taps[i] * x[i].imag();
    }
    return {re, im};
}

void Decimator::process(const std::complex<float>* in, std::size_t n, std::vector<std::complex<float>>& out) {
    const std::size_t length = m_taps.size();
    const std::size_t ring = length + 1;  // one more than a window: the previous window stays whole
    for (std::size_t k = 0; k < n; ++k) {
        // Each sample goes in twice, `ring` apart, so the latest windows always sit side by side.
        m_history[m_write] = in[k];
        m_history[m_write + ring] = in[k];
        const std::complex<float>* latestWindow = m_history.data() + m_write + 2;    // ends at this sample
        const std::complex<float>* previousWindow = m_history.data() + m_write + 1;  // ends one before
        m_write = (m_write + 1) % ring;
        m_inputCount += 1.0;
        const double latest = m_inputCount - 1.0;
        // Output instants between the previous input sample and this one.
        while (m_nextOutput <= latest) {
            const double back = latest - m_nextOutput;  // 0 .. 1 input samples before the latest
            if (m_inputCount >= 2.0 && back < 1.0) {
                const std::complex<float> now = filterAt(latestWindow);
                // Whole-number steps land on input samples: nothing to interpolate.
                if (back == 0.0) {
                    out.push_back(now);
                } else {
                    const std::complex<float> before = filterAt(previousWindow);
                    out.push_back(now + (before - now) * static_cast<float>(back));
                }
            }
            m_nextOutput += m_step;
        }
    }
}

}  // namespace varda::sim
