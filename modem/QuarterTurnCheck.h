#pragma once
// Tells a QPSK receiver that is a quarter of the symbol rate off tune. The AFC's fine discriminator
// raises the phase steps to the fourth power, so it reads an offset of a quarter of the symbol rate
// as none, and settles there: every step then carries an extra quarter turn, which the code cannot
// follow. A second Viterbi decoder takes the steps turned back by a quarter; when its best path grows
// clearly faster than the main decoder's, the receiver sits a quarter of the symbol rate off. (The
// code fits a quarter turn either way equally well, and a half turn as well as none, so this tells
// neither the direction nor a half-rate lock: the wide discriminator's sign gives the direction.)
// The code's memory makes this far surer than any reading of the phases alone: at -12 dB (3 kHz) a
// hundred symbols tell it.
#include <complex>

#include "modem/ConvolutionalCode.h"

namespace varda::modem {

class QuarterTurnCheck {
public:
    void reset();

    // Once per symbol: the step as the main decoder scored it (scaled to about unit size) and the
    // main decoder's gain for it.
    void push(std::complex<float> step, float mainGain);

    // The steps fit the code far better turned by a quarter than as they are.
    bool quarterOff() const { return m_verdict > 0; }
    // The steps fit the code far better as they are: the receiver is on tune.
    bool onTune() const { return m_verdict < 0; }

private:
    ViterbiDecoder m_turned;
    double m_mainGain = 0.0;  // running means of the best paths' gain per symbol
    double m_turnedGain = 0.0;
    int m_symbols = 0;
    int m_verdict = 0;  // +1 a quarter off, -1 on tune, 0 not clear (or not yet)
};

}  // namespace varda::modem
