#pragma once
// The signal-to-noise ratio of the station being received, in 3 kHz, as the board reports it after
// an over. Two measures, each where it is sound:
//  - from the second and fourth moments of the symbol power (constant-envelope symbols in Gaussian
//    noise): unbiased in strong noise, but it takes every wobble of the symbols' amplitude (timing
//    jitter, what the equaliser leaves of the neighbours' leak) for noise, and so tops out near
//    15 dB;
//  - from the phase steps' spread across the direction of the nearest constellation point (the
//    mean turn of the steps taken out): the amplitude wobble does not enter, so it reads strong
//    signals right; in strong noise the steps wrap past the next point and it reads low.
// Below -3 dB the first one answers, above it the second.
// Symbols count only while carrier detect is on, and only once it has stayed on for a while after
// them, so the fade-out at the end of an over (noise symbols before the detector closes) never does.
#include <complex>
#include <cstddef>
#include <deque>

namespace varda::sim {

class SnrMeter {
public:
    void configure(int order) { m_order = order; }
    void reset();

    // Once per symbol: the equalised symbol, the phase step to it, whether a signal is detected.
    void push(std::complex<float> symbol, std::complex<float> step, bool present);

    // dB in 3 kHz at `baud`; `efficiency` is the receive chain's SNR against an ideal matched filter.
    double estimate(double baud, double efficiency) const;

private:
    struct Sample {
        double power;
        std::complex<double> step;
    };
    void count(const Sample& s);

    int m_order = 2;
    std::deque<Sample> m_pending;  // not yet counted, newest last
    bool m_started = false;
    double m_power = 0.0;   // running means of |symbol|^2 and |symbol|^4
    double m_power2 = 0.0;
    std::complex<double> m_turn{};  // running mean of the steps raised to the order (their mean turn)
    double m_stepSize = 0.0;        // running mean of |step|
    double m_across = 0.0;          // running mean of the squared step component across the nearest point
};

}  // namespace varda::sim
