#pragma once
// Finds a run of reversals (the preamble every over starts with, or idle) and the carrier's offset
// from it. Reversals at the symbol rate, each symbol cross-faded into the next, are a carrier
// swinging as cos(pi baud t): two steady tones baud / 2 either side of the carrier, with all the
// power and nothing between them. Their place needs no power law (which costs dearly in noise, see
// OffsetEstimator): the spectrum of three quarters of a second of baseband shows them clearly at the
// SNR where the text is still read, and places them to a tenth of a hertz. So a receiver knows the offset
// before the preamble is over and reads the text from its first character.
//
// A look counts when both tones stand clear of the noise floor (the median bin around them) and
// of the bins between them: text fills the middle of its spectrum, one steady carrier makes one
// tone only. Two looks in a row must agree.
#include <complex>
#include <memory>
#include <optional>
#include <vector>

#include "modem/Fft.h"

namespace varda::modem {

class PreambleDetector {
public:
    // `samplesPerSymbol` of the samples pushed (baseband, not yet through the receive filter); a
    // look spans `windowSymbols`; carriers within `searchHz` of the reference are looked for.
    void configure(double baud, int samplesPerSymbol, int windowSymbols, double searchHz);
    void reset();

    // One baseband sample, mixed down by a fixed reference frequency. True when this sample ended a
    // look that found reversals; offsetHz() then holds the carrier's offset from the reference.
    bool push(std::complex<float> x);
    double offsetHz() const { return m_offsetHz; }

private:
    std::optional<double> look();
    // The peak of a tone near bin `at`, in bins, between bins.
    double tonePeak(int at) const;
    double power(int bin) const;

    double m_binHz = 1.0;
    int m_half = 0;  // bins from the carrier to a tone
    int m_searchBins = 0;
    std::size_t m_window = 0;  // samples in a look
    std::size_t m_hop = 0;
    std::vector<std::complex<float>> m_ring;
    std::vector<float> m_taper;
    std::size_t m_write = 0;
    std::size_t m_filled = 0;
    std::size_t m_sinceLook = 0;
    std::unique_ptr<Fft> m_fft;
    std::vector<double> m_power;
    std::optional<double> m_lastLook;
    double m_offsetHz = 0.0;
};

}  // namespace varda::modem
