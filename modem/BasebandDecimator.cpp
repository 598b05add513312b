#include "modem/BasebandDecimator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varda::modem {

void BasebandDecimator::configure(double sampleRate, int factor) {
    m_sampleRate = sampleRate;
    m_factor = std::max(1, factor);
    // A Blackman window eight output samples long as the low-pass: flat over the signal (a few baud
    // wide), and more than 55 dB down from six baud on, well before anything could fold back onto
    // the signal. (A window alone, not a windowed sinc: the shortest filter that does this.)
    const std::size_t length = static_cast<std::size_t>(8 * m_factor);
    m_taps.assign(length, 0.0f);
    double sum = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double x = 2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) / static_cast<double>(length);
        const double w = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
        m_taps[i] = static_cast<float>(w);
        sum += w;
    }
    for (auto& t : m_taps) t = static_cast<float>(t / sum);
    m_filter.setTaps(m_taps);
    m_block.assign(static_cast<std::size_t>(m_factor), {});
    m_fill = 0;
    m_mixer = Mixer(sampleRate);
    setFrequency(m_frequency);
}

void BasebandDecimator::setFrequency(double hz) {
    m_frequency = hz;
    m_mixer.setFrequency(hz);
}

bool BasebandDecimator::push(float x, std::complex<float>& out) {
    m_block[m_fill] = {x, 0.0f};
    if (++m_fill < m_block.size()) return false;
    m_fill = 0;
    m_mixer.down(m_block.data(), m_block.size());
    out = m_filter.decimate(m_block.data(), m_block.size());
    return true;
}

}  // namespace varda::modem
