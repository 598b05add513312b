#pragma once
// Automatic frequency control. Two discriminators: a wide one, the mean rotation between neighbouring
// samples behind a low-pass that is flat well beyond the signal's width (the narrow matched filter
// would weigh the two sidebands of an off-tune signal unequally and can read the wrong sign); and a
// fine one, the rotation of
// the symbol-to-symbol phase step once the data is removed (squared for BPSK, to the fourth for
// QPSK), which is precise but ambiguous beyond a quarter (an eighth) of the symbol rate. The wide one
// pulls in, the fine one holds. Nothing moves while no signal is present; the first symbols of the
// first signal after a reset (a new tuning) pull harder, so a station is caught during its
// preamble rather than a few characters into its text. FAST LOCK speeds both up
// and widens the reach: it also moves on a signal seen only behind the wide low-pass (beyond the
// matched filter, so beyond the carrier detect), judged by the same phase-step test at its output.
#include <complex>
#include <vector>

#include "modem/FirFilter.h"

namespace varda::modem {

class AfcLoop {
public:
    // `order` 2 for BPSK, 4 for QPSK; `sampleRate` of the filtered samples.
    void configure(double baud, double sampleRate, int order, bool fastLock);
    void reset();

    // Every baseband sample (before the matched filter).
    void pushSample(std::complex<float> x);
    // Once per symbol, with the phase step; returns the change of the tuned frequency in Hz.
    // `strong`: carrier detect sees the signal by its phase steps, not only by weaker evidence.
    double pushSymbol(std::complex<float> step, bool signalPresent, bool strong = true);

    // The offset still left, in Hz, as the discriminators read it now (measured whether or not the
    // loop may act on it).
    double residualHz() const { return m_residualHz; }
    // The wide discriminator's reading alone (low in noise, but of the right sign far beyond where
    // the fine one folds).
    double wideHz() const { return m_wideHz; }

    // How far from the set frequency it may pull, in Hz.
    double range() const { return m_range; }

private:
    double m_baud = 31.25;
    double m_sampleRate = 500.0;
    int m_order = 2;
    double m_wideAlpha = 0.25;
    double m_wideGain = 0.05;
    double m_fineAlpha = 0.125;
    double m_fineGain = 0.03;
    double m_range = 31.25;
    FirFilter m_wideFilter;
    std::complex<float> m_previous{};
    std::complex<double> m_wideSymbol{};  // sum over the current symbol
    std::complex<double> m_wide{};
    std::complex<double> m_fine{};
    bool m_fastLock = false;
    double m_residualHz = 0.0;
    double m_wideHz = 0.0;
    int m_acquiring = 0;  // symbols of signal still to pull in at the quicker rate
    std::complex<float> m_wideLast{};          // low-passed sample at the last symbol
    std::complex<float> m_wideAtSymbol{};
    std::complex<double> m_wideQuality{};
};

}  // namespace varda::modem
