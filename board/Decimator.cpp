#include "board/Decimator.h"

#include <cmath>

namespace varda::board {

namespace {
constexpr double kStopBandDb = 80.0;
}  // namespace

Decimator::Decimator(double inputRate, double outputRate, double spanOutputs) : m_step(inputRate / outputRate) {
    const auto half = static_cast<std::size_t>(std::lround(spanOutputs * m_step / 2.0));
    const double cutoff = 0.5 * outputRate / inputRate;  // cycles per input sample
    m_filter.setTaps(modem::FirFilter::lowPass(2 * half + 1, cutoff, kStopBandDb));
}

void Decimator::process(const std::complex<float>* in, std::size_t n, std::vector<std::complex<float>>& out) {
    for (std::size_t k = 0; k < n; ++k) {
        m_filter.push(in[k]);
        m_inputCount += 1.0;
        const double latest = m_inputCount - 1.0;
        // Output instants between the previous input sample and this one.
        while (m_nextOutput <= latest) {
            const double back = latest - m_nextOutput;  // 0 .. 1 input samples before the latest
            if (m_inputCount >= 2.0 && back < 1.0) {
                const std::complex<float> now = m_filter.output();
                // Whole-number steps land on input samples: nothing to interpolate.
                out.push_back(back == 0.0 ? now : now + (m_before - now) * static_cast<float>(back));
            }
            m_nextOutput += m_step;
        }
        // The next instant falls before the next sample: it needs this sample's output too.
        if (m_nextOutput < latest + 1.0) m_before = m_filter.output();
    }
}

}  // namespace varda::board
