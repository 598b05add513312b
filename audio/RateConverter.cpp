#include "audio/RateConverter.h"

#include <liquid/liquid.h>

#include <cmath>
#include <stdexcept>

namespace varda::audio {

namespace {
// 80 dB keeps the images of a full-scale signal below the 16-bit noise floor of the card.
constexpr float kStopBandDb = 80.0F;
}  // namespace

double RateConverter::ratio(double fromRate, double toRate, double fromPpm, double toPpm) {
    return (toRate * (1.0 + toPpm * 1e-6)) / (fromRate * (1.0 + fromPpm * 1e-6));
}

RateConverter::RateConverter(double ratio)
    : m_ratio(ratio), m_resampler(msresamp_rrrf_create(static_cast<float>(ratio), kStopBandDb)) {
    if (!m_resampler) throw std::runtime_error("the resampler refused the rate ratio");
}

RateConverter::~RateConverter() { msresamp_rrrf_destroy(m_resampler); }

double RateConverter::delay() const { return msresamp_rrrf_get_delay(m_resampler); }

void RateConverter::process(std::span<const float> in, std::vector<float>& out) {
    if (in.empty()) return;
    // liquid takes a non-const input pointer; a copy keeps the caller's samples untouched.
    m_input.assign(in.begin(), in.end());
    m_output.resize(static_cast<std::size_t>(std::ceil(1.0 + 2.0 * m_ratio * static_cast<double>(in.size()))) + 8);
    unsigned int produced = 0;
    msresamp_rrrf_execute(m_resampler, m_input.data(), static_cast<unsigned int>(m_input.size()), m_output.data(),
                          &produced);
    out.insert(out.end(), m_output.begin(), m_output.begin() + produced);
}

}  // namespace varda::audio
