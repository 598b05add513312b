#pragma once
// Carrier detect (DCD). A PSK signal makes the phase step between symbols land on a few fixed values
// (0 or 180 degrees for BPSK, the quarter turns for QPSK); raised to that many-fold power, the steps
// of a signal line up and those of noise scatter. The length of the averaged unit vector is the
// quality, 0 for noise and near 1 for a clean signal, whatever the frequency offset. Two averages: a
// short one opens quickly on a strong signal, a long one finds weak signals without opening on noise.
// QPSK has a third, surer measure from its decoder (`decoderFits`, see QuarterTurnCheck): the steps
// fit the code far better than they would turned by a quarter, which noise never does; it opens
// the detector down to where the decoder still reads the text. A steep fall of the level (a
// transmission ending) closes at once.
#include <complex>

namespace varda::modem {

class SignalDetector {
public:
    // `order` 2 for BPSK, 4 for QPSK.
    void configure(int order) { m_order = order; }

    // Once per symbol: the phase step (product of a symbol and the conjugate of the one before) and
    // the symbol itself.
    void push(std::complex<float> step, std::complex<float> symbol, bool decoderFits = false);
    void reset();

    double quality() const { return std::abs(m_slow); }
    bool present() const { return m_present; }
    // Present by the phase steps' own measure, not only by the decoder's: a signal of some strength.
    bool strong() const;
    // The latest closing was a steep fall of the level (the transmission ended).
    bool droppedOut() const { return m_droppedOut; }

private:
    int m_order = 2;
    std::complex<double> m_fast{};
    std::complex<double> m_slow{};
    double m_fastLevel = 0.0;
    double m_heldLevel = 0.0;
    bool m_present = false;
    bool m_droppedOut = false;
};

}  // namespace varda::modem
