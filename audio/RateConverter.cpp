#include "audio/RateConverter.h"

#include <liquid/liquid.h>

#include <cmath>
#include <numeric>
#include <stdexcept>

namespace varda::audio {

namespace {
// 80 dB keeps the images of a full-scale signal below the 16-bit noise floor of the card.
constexpr float kStopBandDb = 80.0F;
// The decimator's filter: 70 dB puts band noise folded from above the output band well under the
// noise inside it; the transition runs from 0.425 to 0.575 of the output rate.
constexpr double kDecimatorStopBandDb = 70.0;
constexpr double kDecimatorTransition = 0.15;

// The step down when `ratio` is 1/N for a whole N of 2 or more, else 0.
std::size_t decimationFactor(double ratio) {
    const double n = std::round(1.0 / ratio);
    return n >= 2.0 && std::fabs(1.0 / ratio - n) < 1e-9 ? static_cast<std::size_t>(n) : 0;
}
}  // namespace

double RateConverter::ratio(double fromRate, double toRate, double fromPpm, double toPpm) {
    return (toRate * (1.0 + toPpm * 1e-6)) / (fromRate * (1.0 + fromPpm * 1e-6));
}

RateConverter::RateConverter(double ratio) : m_ratio(ratio), m_factor(decimationFactor(ratio)) {
    if (m_factor > 0) {
        // Kaiser's estimate of the length for the stop band and transition (normalised to the input rate).
        const double transition = kDecimatorTransition / static_cast<double>(m_factor);
        auto length = static_cast<unsigned>(std::ceil((kDecimatorStopBandDb - 7.95) / (14.36 * transition)));
        length |= 1U;  // odd: the delay is a whole number of input samples
        m_taps.resize(length);
        liquid_firdes_kaiser(length, static_cast<float>(0.5 / static_cast<double>(m_factor)),
                             static_cast<float>(kDecimatorStopBandDb), 0.0F, m_taps.data());
        // Unity gain at 0 Hz; the taps are symmetric, so their order needs no reversing.
        const float sum = std::accumulate(m_taps.begin(), m_taps.end(), 0.0F);
        for (float& h : m_taps) h /= sum;
        m_history.assign(length - 1, 0.0F);
        m_next = length - 1;
        return;
    }
    m_resampler = msresamp_rrrf_create(static_cast<float>(ratio), kStopBandDb);
    if (!m_resampler) throw std::runtime_error("the resampler refused the rate ratio");
}

RateConverter::~RateConverter() {
    if (m_resampler) msresamp_rrrf_destroy(m_resampler);
}

double RateConverter::delay() const {
    if (m_factor > 0) return static_cast<double>(m_taps.size() - 1) / 2.0 / static_cast<double>(m_factor);
    return msresamp_rrrf_get_delay(m_resampler);
}

void RateConverter::decimate(std::span<const float> in, std::vector<float>& out) {
    m_history.insert(m_history.end(), in.begin(), in.end());
    const std::size_t length = m_taps.size();
    for (; m_next < m_history.size(); m_next += m_factor) {
        const float* window = m_history.data() + (m_next + 1 - length);
        // Four sums side by side: a single running sum keeps the processor waiting on each addition.
        float sums[4] = {};
        std::size_t j = 0;
        for (; j + 4 <= length; j += 4)
            for (std::size_t k = 0; k < 4; ++k) sums[k] += m_taps[j + k] * window[j + k];
        for (; j < length; ++j) sums[0] += m_taps[j] * window[j];
        out.push_back((sums[0] + sums[1]) + (sums[2] + sums[3]));
    }
    // Keep what the next output's window reaches back to.
    const std::size_t used = m_next + 1 - length;
    m_history.erase(m_history.begin(), m_history.begin() + static_cast<std::ptrdiff_t>(used));
    m_next -= used;
}

void RateConverter::process(std::span<const float> in, std::vector<float>& out) {
    if (in.empty()) return;
    if (m_factor > 0) {
        decimate(in, out);
        return;
    }
    // liquid takes a non-const input pointer; a copy keeps the caller's samples untouched.
    m_input.assign(in.begin(), in.end());
    m_output.resize(static_cast<std::size_t>(std::ceil(1.0 + 2.0 * m_ratio * static_cast<double>(in.size()))) + 8);
    unsigned int produced = 0;
    msresamp_rrrf_execute(m_resampler, m_input.data(), static_cast<unsigned int>(m_input.size()), m_output.data(),
                          &produced);
    out.insert(out.end(), m_output.begin(), m_output.begin() + produced);
}

}  // namespace varda::audio
