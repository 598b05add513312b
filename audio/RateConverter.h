#pragma once
// Converts a stream of samples from one rate to another with liquid-dsp's multi-stage resampler. The
// ratio carries the sound card's clock error: a card whose clock runs `ppm` parts per million fast
// delivers (or wants) that many more samples per true second than its nominal rate says.
//
// A whole-number step down (48 kHz to the modem's 8 kHz with no clock correction, the receive path
// most of the time) goes through a plain FIR decimator instead: one dot product per output sample,
// a fraction of the multi-stage resampler's processor time. Its filter is flat to 0.425 of the output
// rate and 70 dB down from 0.575 of it, so what folds into the band's upper edge is weakened and
// nothing folds into the audio the modem uses.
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
    void decimate(std::span<const float> in, std::vector<float>& out);

    double m_ratio;
    msresamp_rrrf_s* m_resampler = nullptr;
    std::vector<float> m_input;
    std::vector<float> m_output;
    // The decimator (m_factor > 0): its taps, and the input kept for the next output's window.
    std::size_t m_factor = 0;
    std::vector<float> m_taps;
    std::vector<float> m_history;
    std::size_t m_next = 0;  // index in m_history of the newest sample of the next output
};

}  // namespace varda::audio
