#pragma once
// The receiver of the PSK keyboard modes at one tuned frequency: mixing to baseband, decimation to 16
// samples per symbol, a matched filter, symbol timing from the envelope, an equaliser for the overlap
// of the cross-faded symbols, differential phase detection, BPSK decisions or the Viterbi decoder of
// QPSK, varicode. Around it: AFC, carrier detect with squelch, and a phase sample per symbol for the
// tuning dial.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "modem/SampleRate.h"
#include "modem/AfcLoop.h"
#include "modem/BasebandDecimator.h"
#include "modem/ConvolutionalCode.h"
#include "modem/FirFilter.h"
#include "modem/OffsetEstimator.h"
#include "modem/PreambleDetector.h"
#include "modem/PskModulator.h"
#include "modem/QuarterTurnCheck.h"
#include "modem/SignalDetector.h"
#include "modem/SnrMeter.h"
#include "modem/SymbolEqualizer.h"
#include "modem/SymbolTiming.h"
#include "modem/Varicode.h"

namespace varda::modem {

struct DemodulatorConfig {
    double sampleRate = kSampleRate;
    double baud = 31.25;
    PskMode mode = PskMode::Bpsk;
    bool reverse = false;
    double frequency = 1000;
    bool afc = false;
    bool fastLock = false;
    bool squelch = false;  // text only while a signal is detected
    bool monitor = false;  // squelch held open
};

class PskDemodulator {
public:
    explicit PskDemodulator(DemodulatorConfig config);

    void process(const float* in, std::size_t n);

    void setFrequency(double hz);
    // Where AFC has pulled it, as far as carrier detect has confirmed: a move on the acquisition's
    // word alone is a trial, shown once carrier detect opens there and undone if it does not (or
    // closes again within two preambles' length); what the loop pulls after carrier detect opens
    // is shown once it has stayed open that long, gliding there.
    double frequency() const { return m_heldFrequency; }
    void setAfc(bool on);
    void setFastLock(bool on);
    void setSquelch(bool on) { m_config.squelch = on; }
    void setMonitor(bool on) { m_config.monitor = on; }
    void setMode(PskMode mode);
    void setBaud(double baud);
    void setReverse(bool on) { m_config.reverse = on; }

    // The receive filter: taps at 16 samples per symbol (the rate the narrow spectrum shows), used
    // when their count is expectedTapCount(); anything else is refused (false) and the filter in use
    // stays. An empty vector goes back to the built-in matched filter.
    bool setMatchedFilter(std::vector<float> taps);
    static std::size_t expectedTapCount(double baud);
    // The built-in receive filter at that many samples per symbol, matched to the sent pulse.
    static std::vector<float> matchedFilter(double samplesPerSymbol);

    // How far behind the audio the decoder reads: it holds the baseband of a preamble's length, so
    // an offset found on the preamble (PreambleDetector) applies to the preamble itself. Text,
    // the tuning dial and carrier detect all come this late.
    double latencySeconds() const { return static_cast<double>(m_delay.size()) * m_decimator.factor() / m_config.sampleRate; }
    double sampleRate() const { return m_config.sampleRate; }

    bool dcd() const { return m_detector.present(); }
    double snrEstimate() const;  // dB in 3 kHz, from the spread of the symbols

    std::function<void(std::uint8_t)> onChar;   // '\r' ends a line; never 0
    std::function<void(std::uint8_t)> onPhase;  // one per symbol, the tuning dial's byte (128..248)

    // The dial byte for a phase step in radians: the inverse of angle = (b - 128) * 6.28 / 120 - 3.14.
    static std::uint8_t phaseByte(double radians);

private:
    void configureChain();
    void onBaseband(std::complex<float> x);
    void onSymbol(std::complex<float> symbol);
    void acquire(std::complex<float> referenced);
    void setMixer(double hz);  // within the AFC's range of the set frequency
    void moveTo(double hz);
    void checkQuarterTurns();
    void startTrial();
    void followTrial(double placeBefore);
    bool openingUnconfirmed() const;
    void decideBit(std::complex<float> step, std::complex<float> current, double turn);
    int decideBpsk(std::complex<float> step, std::complex<float> current, double turn);
    void deliver(std::uint8_t c);
    double timingTimeConstant() const;
    int order() const { return m_config.mode == PskMode::Qpsk ? 4 : 2; }

    DemodulatorConfig m_config;
    double m_setFrequency;  // as the operator set it; AFC stays within its range of it
    double m_frequency;      // where the mixer stands
    double m_heldFrequency;  // the last place carrier detect confirmed (or the operator set)
    int m_trialSymbols = 0;  // symbols left for carrier detect to confirm a trial move
    int m_presentSymbols = 0;  // symbols carrier detect has been open in a row, up to its confirmation
    double m_beforeOpening = 0.0;  // the place held when it opened
    double m_openedAt = 0.0;       // where the mixer stood when it opened, shown until the opening is confirmed
    std::optional<double> m_pendingPreamble;  // a preamble found elsewhere while a signal is held
    int m_pendingSymbols = 0;
    int m_preambleAhead = 0;  // symbols until the decoder reads a preamble found on the fresh audio
    int m_preambleOpen = 0;   // symbols in which that preamble holds carrier detect open (QPSK)
    double m_samplesPerSymbol = 16.0;
    BasebandDecimator m_decimator;
    std::vector<float> m_uploadedTaps;
    std::vector<float> m_filterTaps;
    FirFilter m_filter;
    SymbolTiming m_timing;
    SymbolEqualizer m_equalizer;
    AfcLoop m_afc;
    OffsetEstimator m_acquisition;
    PreambleDetector m_preamble;
    QuarterTurnCheck m_quarterTurns;
    double m_referencePhase = 0.0;  // turns the mixed samples back to the set frequency
    double m_chainPhase = 0.0;      // and the delayed ones to where the loop stands
    std::vector<std::complex<float>> m_delay;
    std::size_t m_delayAt = 0;
    int m_lineSeen = 0;             // symbols left in which the last line the estimator saw counts
    SignalDetector m_detector;
    ViterbiDecoder m_viterbi;
    VaricodeDecoder m_varicode;
    std::complex<float> m_previousSymbol{};
    std::complex<double> m_reference{};  // BPSK: the carrier's phase from the symbols before
    double m_stepSpread = 0.0;           // BPSK: how far the steps scatter (see decideBpsk); set by configureChain
    int m_lastSign = 1;                  // the latest BPSK decision
    double m_stepScale = 1.0;  // running mean size of the phase step, to keep Viterbi scores in range
    SnrMeter m_snr;
    std::uint8_t m_lastDecoded = 0;
    std::uint64_t m_presentHistory = 0;  // detector state per symbol, newest in bit 0
};

}  // namespace varda::modem
