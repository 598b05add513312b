#pragma once
// Undoes the overlap of neighbouring symbols. The cross-faded symbols are pulses two symbols long;
// after the receive filter each one still leaks into its neighbours (a sixth of its height with the
// matched filter). A short zero-forcing filter on the symbol samples removes that leak for a fraction
// of a decibel of noise, where leaving it would shrink the eye by a third on alternating symbols.
#include <array>
#include <complex>
#include <vector>

namespace varda::modem {

class SymbolEqualizer {
public:
    static constexpr int kSide = 3;  // taps each side, and the delay in symbols

    // Designs the taps for the cross-faded pulse seen through `receiveTaps` at `samplesPerSymbol`.
    void design(const std::vector<float>& receiveTaps, double samplesPerSymbol);

    // One symbol sample in; the equalised symbol kSide symbols back out, scaled to unit amplitude.
    // `turnPerSymbol` (radians) is how far a residual frequency offset turns the carrier from one
    // symbol to the next. A neighbour's leak forms where the two pulses overlap, halfway between
    // the symbols, so it arrives turned by half that; the taps turn with it, or at a few hertz off
    // they would add to the leak instead of cancelling it.
    std::complex<float> push(std::complex<float> symbol, double turnPerSymbol = 0.0);
    void reset() { m_line.fill({}); }

    // SNR at the output against that of an ideal matched filter (1.0 at best).
    double efficiency() const { return m_efficiency; }

private:
    std::array<float, 2 * kSide + 1> m_taps{};
    std::array<std::complex<float>, 2 * kSide + 1> m_line{};  // newest first
    double m_efficiency = 1.0;
};

}  // namespace varda::modem
