/*
 * Shifts the tuned frequency of real audio down to zero, low-pass filters the complex result and
 * passes on one sample for every m_factor fed in. configure builds the filter and sizes the
 * history that push indexes, so it must run before the first push; setFrequency may be called
 * between pushes.
 */
#include "sim/modem/BasebandDecimator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varda::sim {

void BasebandDecimator::configure(double sampleRate, int factor) {
    m_sampleRate = sampleRate;
    m_factor = std::max(1, factor);
    // A Blackman window eight output samples long: flat over the signal (a few baud wide), and more
    // than 55 dB down from six baud on, well before anything could fold back onto the signal.
    const std::size_t length = static_cast<std::size_t>(8 * m_factor);
    m_taps.assign(length, 0.0f);
    double sum = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double x = 2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) / static_cast<double>(length);
        const double w = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
        m_taps[i] = static_cast<float>(w);
        sum += w;
    }
    // Makes the taps add up to 1, so a steady level at the tuned frequency passes through
    // unchanged.
    for (auto& t : m_taps) t = static_cast<float>(t / sum);
    m_history.assign(2 * length, {});
    m_write = 0;
    m_countdown = m_factor;
    // The oscillator step depends on the sample rate, so it is worked out again for the frequency
    // already set.
    setFrequency(m_frequency);
}

void BasebandDecimator::setFrequency(double hz) {
    m_frequency = hz;
    m_oscillatorStep = std::polar(1.0, 2.0 * std::numbers::pi * hz / m_sampleRate);
}

bool BasebandDecimator::push(float x, std::complex<float>& out) {
    const std::complex<double> mixed = static_cast<double>(x) * std::conj(m_oscillator);
    m_oscillator *= m_oscillatorStep;
    // Rounding slowly changes the oscillator's length; pulling it back to 1 now and then keeps the
    // gain constant.
    if (++m_sinceNormalised == 1024) {
        m_oscillator /= std::abs(m_oscillator);
        m_sinceNormalised = 0;
    }
    const std::size_t length = m_taps.size();
    const std::complex<float> sample(static_cast<float>(mixed.real()), static_cast<float>(mixed.imag()));
    // Each sample is stored twice, one filter length apart. With 16 taps, a write at 3 also goes
    // to 19; the window then starts at 4 and runs through 19, oldest first, without wrapping.
    m_history[m_write] = sample;
    m_history[m_write + length] = sample;
    if (++m_write == length) m_write = 0;
    // The filter sum below is worked out only for the samples that are kept.
    if (--m_countdown > 0) return false;
    m_countdown = m_factor;
    const std::complex<float>* window = &m_history[m_write];
    float re = 0.0f, im = 0.0f;
    for (std::size_t i = 0; i < length; ++i) {
        re += m_taps[i] * window[i].real();
        im += m_taps[i] * window[i].imag();
    }
    out = {re, im};
    return true;
}

}  // namespace varda::sim
