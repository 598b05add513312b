#pragma once
// The signal-to-noise ratio of the station being received, in 3 kHz, as the board reports it after
// an over. Two measures, each where it is sound:
//  - from the second and fourth moments of the symbol power (constant-envelope symbols in Gaussian
//    noise): unbiased in strong noise, but it takes every wobble of the symbols' amplitude (timing
//    jitter, what the equaliser leaves of the neighbours' leak) for noise, and so tops out near
//    15 dB;
//  - from the phase steps' spread across their decided constellation points (the steps' mean turn,
//    from the steps either side, taken out): the amplitude wobble does not enter, so it reads
//    strong signals right; in strong noise the steps wrap past the next point and it reads low.
//    What the chain leaves of the neighbours' leak (an offset of the symbol timing, a filter the
//    equaliser was not designed for) turns a QPSK symbol by a steady share of each neighbour's
//    turn from it, which would read as noise near 20 dB; that share is fitted on the decided
//    neighbours and the fit's part taken out.
// Below -3 dB the first one answers, above it the second.
// Symbols count only while carrier detect is on, and only once it has stayed on for a while after
// them, so the fade-out at the end of an over (noise symbols before the detector closes) never does.
#include <array>
#include <complex>
#include <cstddef>
#include <deque>

namespace varda::modem {

class SnrMeter {
public:
    void configure(int order) { m_order = order; }
    void reset();

    // Once per symbol: the equalised symbol, whether a signal is detected.
    void push(std::complex<float> symbol, bool present);

    // dB in 3 kHz at `baud`; `efficiency` is the receive chain's SNR against an ideal matched filter.
    double estimate(double baud, double efficiency) const;

private:
    // The leak's fit: each symbol's turn to the two neighbours either side, in phase and across.
    static constexpr std::size_t kFeatures = 8;
    struct Symbol {
        std::complex<double> value;
        std::complex<double> step;   // from the symbol before; 0 for the first since carrier detect opened
        std::complex<double> point;  // the step's decided constellation point (unit size); 0 until decided
    };
    void decide(std::size_t at);
    void count(std::size_t at);
    std::array<double, kFeatures> neighbours(std::size_t at) const;

    int m_order = 2;
    std::deque<Symbol> m_symbols;  // the latest since carrier detect last opened, newest last
    double m_counted = 0.0;        // symbols counted since tuning
    double m_power = 0.0;          // running means of |symbol|^2 and |symbol|^4
    double m_power2 = 0.0;
    double m_steps = 0.0;          // steps counted since tuning
    double m_spreadShare = 0.0;    // sum of the squared weights of the steps in their means
    double m_stepSize = 0.0;       // running mean of |step|
    double m_across = 0.0;         // running mean of the squared step component across its point
    std::array<double, kFeatures> m_leak{};                  // running means of feature * across
    std::array<double, kFeatures * kFeatures> m_features{};  // and of feature * feature
};

}  // namespace varda::modem
