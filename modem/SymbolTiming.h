#pragma once
// Symbol timing from the envelope of the filtered signal. Phase changes make the envelope dip between
// symbols, so its power carries a line at the symbol rate whose phase points at the symbol centres.
// The strobe clock follows that phase; it fires exactly once per period of 0.5 to 1.5 symbols, so a
// timing correction never drops or repeats a symbol.
#include <complex>

namespace varda::modem {

class SymbolTiming {
public:
    void configure(double samplesPerSymbol, double timeConstantSymbols);

    // Feeds one filtered sample; true when a strobe fell since the last one, with the value at the
    // strobe (interpolated between samples) in `symbol`.
    bool push(std::complex<float> y, std::complex<float>& symbol);
    void reset();

private:
    double m_samplesPerSymbol = 16.0;
    double m_alpha = 1.0 / 256.0;
    double m_phase = 0.0;  // strobe clock, in symbols; fires on reaching 1
    std::complex<double> m_line{};
    std::complex<float> m_previous{};
};

}  // namespace varda::modem
