#pragma once
// Converts a stream of samples from one rate to another with liquid-dsp's multi-stage resampler. The
// ratio carries the sound card's clock error: a card whose clock runs `ppm` parts per million fast
// delivers (or wants) that many more samples per true second than its nominal rate says.
#include <cstddef>
#include <span>
#include <vector>

struct msresamp_rrrf_s;

namespace varda::audio {

class RateConverter {
public:
    // Output over input, for a nominal input and output rate and the clock error of the card's side.
    static double ratio(double fromRate, double toRate, double fromPpm, double toPpm);

    explicit RateConverter(double ratio);
    ~RateConverter();
    RateConverter(const RateConverter&) = delete;
    RateConverter& operator=(const RateConverter&) = delete;

    // Appends the converted samples of `in` to `out`.
    void process(std::span<const float> in, std::vector<float>& out);
    double ratio() const { return m_ratio; }
    // The filter's delay in output samples.
    double delay() const;

private:
    double m_ratio;
    msresamp_rrrf_s* m_resampler;
    std::vector<float> m_input;
    std::vector<float> m_output;
};

}  // namespace varda::audio
