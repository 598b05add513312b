#pragma once
// Lowers the rate of a complex baseband signal from the audio rate to any lower rate (not only whole
// fractions of it): a Kaiser-windowed sinc low-pass at the input rate, evaluated at the two input
// samples around each output instant and interpolated between them. The filter's output is band-
// limited far below the input rate, so the straight-line interpolation costs nothing visible.
//   cut-off (-6 dB)    half the output rate
//   length             `spanOutputs` output periods; the transition is about 40000 / length Hz wide
//   stop band          80 dB
#include <complex>
#include <cstddef>
#include <vector>

#include "modem/FirFilter.h"

namespace varda::board {

class Decimator {
public:
    Decimator(double inputRate, double outputRate, double spanOutputs);

    // Takes n input samples and appends the output samples now due to `out`.
    void process(const std::complex<float>* in, std::size_t n, std::vector<std::complex<float>>& out);

private:
    modem::FirFilter m_filter;
    double m_step;              // input samples per output sample
    double m_nextOutput = 0.0;  // input index of the next output instant
    double m_inputCount = 0.0;  // input samples taken so far
    std::complex<float> m_before{};  // the output at the latest sample, kept when the next instant needs it
};

}  // namespace varda::board
