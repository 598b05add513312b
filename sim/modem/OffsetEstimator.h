#pragma once
// The coarse frequency estimate that acquisition hands to the AFC. Raising the filtered baseband to
// the power of the modulation's order (squared for BPSK, to the fourth for QPSK) wipes the data off
// the phase and leaves a line at that many times the offset; its place in the spectrum of a few
// seconds of samples is the offset. At eight samples per symbol the reading is unambiguous to a
// whole symbol rate each side for BPSK and half of it for QPSK (+-15.6 Hz at 31.25 baud), well beyond
// the few hertz a click on the wide spectrum's 7.8 Hz bins misses by; the symbol-to-symbol
// discriminators of the AFC fold four (QPSK) or two (BPSK) times closer in.
//
// A line counts only when it stands well clear of every other bin of the spectrum: noise alone makes
// one that high about once in days of listening.
#include <complex>
#include <memory>
#include <optional>
#include <vector>

namespace varda::sim {

class OffsetEstimator {
public:
    OffsetEstimator();
    ~OffsetEstimator();
    OffsetEstimator(const OffsetEstimator&) = delete;
    OffsetEstimator& operator=(const OffsetEstimator&) = delete;

    // `samplesPerSymbol` of the samples pushed (a whole multiple of eight); `order` 2 or 4.
    void configure(double baud, int samplesPerSymbol, int order);
    void reset();

    // One filtered baseband sample, mixed down by a fixed reference frequency. True when a new
    // estimate was made (once a second or so); then estimate() holds it.
    bool push(std::complex<float> x);

    // The offset of the signal from the reference, in Hz, when the latest spectrum showed a line.
    std::optional<double> estimate() const { return m_estimate; }
    // The height of the latest line over the mean of the other bins.
    double lineRatio() const { return m_ratio; }

private:
    struct Fft;
    void analyse();

    double m_baud = 31.25;
    int m_order = 2;
    int m_skip = 2;  // input samples per analysed sample
    int m_skipCount = 0;
    std::vector<std::complex<float>> m_ring;
    std::size_t m_write = 0;
    std::size_t m_sinceAnalysis = 0;
    std::unique_ptr<Fft> m_fft;
    std::optional<double> m_estimate;
    double m_ratio = 0.0;
};

}  // namespace varda::sim
