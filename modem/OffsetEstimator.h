#pragma once
// The coarse frequency estimate of acquisition. Raising the filtered baseband to the power of the
// modulation's order (squared for BPSK, to the fourth for QPSK) wipes the data off the phase and
// leaves a line at that many times the offset; its place in the spectrum of four seconds of samples
// (128 symbols, a look every 32) is the offset. The power costs dearly in noise, so the filter before
// it matters: a row of matched filters (branches) a symbol rate over the order apart, so that a
// signal anywhere within +-19.5 Hz (QPSK) or +-23.4 Hz (BPSK) at 31.25 baud meets one that fits it
// nearly as well as the receive filter fits a signal on tune; the clearest line counts.
//
// The symbols' rhythm makes more lines, a symbol rate away from the true one after the power, and
// at any SNR they now and then stand higher: the place is sure only up to a whole multiple of
// baud / order, the very ambiguity of the AFC's fine discriminator. The receiver takes the estimate
// for that fraction and for the news that a signal is there at all (so its AFC need not wait for
// carrier detect), and settles the multiple otherwise.
//
// A line counts once it has stood clear of the bins around it in three looks in a row, at places
// that agree up to that multiple (noise alone does that a few times an hour).
#include <complex>
#include <optional>
#include <utility>
#include <vector>

#include "modem/Fft.h"
#include "modem/FirFilter.h"

namespace varda::modem {

class OffsetEstimator {
public:
    OffsetEstimator();

    // `samplesPerSymbol` of the samples pushed (a whole multiple of eight); `order` 2 or 4;
    // `matched` the receive filter's taps at `samplesPerSymbol`.
    void configure(double baud, int samplesPerSymbol, int order, const std::vector<float>& matched);
    void reset();

    // One baseband sample (not yet through the receive filter), mixed down by a fixed reference
    // frequency. True when a new
    // estimate was made (once a second or so); then estimate() holds it.
    bool push(std::complex<float> x);

    // The offset of the signal from the reference, in Hz, when the latest spectrum showed a line.
    std::optional<double> estimate() const { return m_estimate; }
    // The height of the latest line over the mean of the other bins.
    double lineRatio() const { return m_ratio; }

private:
    struct Branch {
        double offsetHz = 0.0;
        std::complex<double> phasor{1.0, 0.0};
        std::complex<double> step{1.0, 0.0};
        FirFilter filter;
        std::vector<std::complex<float>> ring;
    };
    struct Line {
        double ratio;  // over the bins around it
        double hz;
    };
    void analyse();
    // The line in one branch's spectrum.
    Line line(const Branch& branch);

    double m_baud = 31.25;
    int m_order = 2;
    int m_skip = 2;  // input samples per analysed sample
    int m_skipCount = 0;
    std::vector<Branch> m_branches;
    std::size_t m_write = 0;
    std::size_t m_sinceAnalysis = 0;
    Fft m_fft;
    std::optional<double> m_estimate;
    int m_lineLooks = 0;  // looks in a row with a line, each agreeing with the last
    double m_lastLineHz = 0.0;
    double m_ratio = 0.0;
};

}  // namespace varda::modem
