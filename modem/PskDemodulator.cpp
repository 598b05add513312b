#include "modem/PskDemodulator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varda::modem {
namespace {

constexpr double kSamplesPerSymbol = 16.0;
constexpr std::size_t kUploadedSpanSymbols = 4;
// A line in the acquisition spectrum lets the AFC act this long (a little beyond the next look).
constexpr int kLineHoldSymbols = 48;
constexpr double kWeakLoopShare = 0.25;
// The estimate moves the loop when they differ by more than this part of baud / order: well outside
// its scatter at low SNR, well inside the half at which the fine discriminator would fold.
constexpr double kJumpShare = 0.2;
constexpr double kSettledShare = 1.0 / 32.0;  // of the symbol rate: 1 Hz at 31.25 baud
// Reversals are looked for this far either side of the set frequency (in symbol rates): well
// beyond a click's error on the wide view, short of a neighbour 50 Hz away at 31.25 baud.
constexpr double kPreambleSearchShare = 0.6;
// Each look at a preamble sets the frequency (the later looks, over more of it, are the surer). A
// small correction (below a sixteenth of the symbol rate, 2 Hz at 31.25 baud) keeps what the loops
// and the quarter-turn check have learnt; a larger one is a jump to another place.
constexpr double kPreambleNudgeShare = 1.0 / 16.0;
// While a signal is held (carrier detect open), text can now and then look like reversals at another
// place, and a preamble met then is a station that starts when this one ends. Only a look this
// close (half a hertz at 31.25 baud) nudges the loop; one further off waits for the held signal to
// end, for two preambles' length.
constexpr double kHeldNudgeShare = 1.0 / 64.0;
// A trial move on the acquisition's word alone waits this many symbols beyond the decoder's delay
// and the line's hold for carrier detect to open: its long average and the QPSK decoder's measure
// take up to a hundred symbols on a weak signal.
constexpr int kTrialSymbols = 128;
// A moment's opening of carrier detect on a weak signal lets the loop move a few tenths of a hertz
// at most; on noise it can run off by many hertz. Beyond this the move is a trial like any other.
constexpr double kShortOpeningMoveHz = 0.25;
// An opening confirms the loop's place once it has lasted this many preambles' length (about a
// second each, in every mode). Over twelve hours of noise QPSK31 opened three times, for 24, 28
// and 52 symbols; the last, confirmed at one preamble (32 symbols), left the loop 2.1 Hz off.
constexpr int kConfirmingPreambles = 2;
// Once an opening is confirmed, the frequency shown catches up with what the loop pulled meanwhile
// (up to a few hertz on a weak QPSK signal off tune) at this pace: a second for 4 Hz, in steps of
// a quarter of a hertz between two 64 ms blocks, well beyond the pace at which a station drifts.
constexpr double kShownGlideHzPerSecond = 4.0;
// A preamble found (QPSK) opens carrier detect for the decoder's measure, which needs about a hundred
// symbols of the over to tell, and holds it open that long: the text then comes from its first
// character with the squelch on. It opens once the decoder, a whole preamble behind, has come to
// where the preamble was found: within the preamble, as the audio before it would be noise (a
// strong preamble is found from its first few symbols).
constexpr int kPreambleOpenSymbols = 128;
// The share of the BPSK decision's reference carried over from one symbol to the next, in strong
// noise. Where the steps scatter less, over a fading path, the phase moves within a fade faster
// than the reference follows and the plain step does better: the memory shrinks from the full
// share at a spread (mean of sin^2 of twice the step's angle, 0.5 for noise alone, 0.39 at -12 dB
// in 3 kHz) of 0.25 to none at 0.12 (about -2 dB without fading, 0 dB on the moderate channel).
// Measured against the plain step: 2 % CER 0.5 dB lower in white noise, and no higher error rate
// on the moderate channel from -4 to +12 dB.
constexpr double kReferenceMemory = 0.4;
constexpr double kReferenceFullSpread = 0.25;
constexpr double kReferenceNoSpread = 0.12;
constexpr double kNoiseSpread = 0.5;

}  // namespace

PskDemodulator::PskDemodulator(DemodulatorConfig config)
    : m_config(config), m_setFrequency(config.frequency), m_frequency(config.frequency), m_heldFrequency(config.frequency) {
    if (m_config.baud <= 0.0) m_config.baud = 31.25;
    configureChain();
}

std::vector<float> PskDemodulator::matchedFilter(double samplesPerSymbol) {
    // Matched to the sent pulse: the fade-in and fade-out of one symbol, two symbols long.
    const auto length = static_cast<std::size_t>(std::floor(2.0 * samplesPerSymbol)) + 1;
    std::vector<float> taps(length);
    for (std::size_t m = 0; m < length; ++m) {
        taps[m] = static_cast<float>((0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(m) / samplesPerSymbol)) / samplesPerSymbol);
    }
    return taps;
}

std::size_t PskDemodulator::expectedTapCount(double /*baud*/) {
    // Every rate is filtered at 16 samples per symbol, so one length fits all: four symbols and the
    // closing sample of a symmetric filter.
    return static_cast<std::size_t>(kSamplesPerSymbol) * kUploadedSpanSymbols + 1;
}

void PskDemodulator::configureChain() {
    const int factor = std::max(1, static_cast<int>(std::lround(m_config.sampleRate / (kSamplesPerSymbol * m_config.baud))));
    m_decimator.configure(m_config.sampleRate, factor);
    m_decimator.setFrequency(m_frequency);
    const double filteredRate = m_config.sampleRate / factor;
    m_samplesPerSymbol = filteredRate / m_config.baud;

    if (!m_uploadedTaps.empty() && m_uploadedTaps.size() == expectedTapCount(m_config.baud)) {
        m_filterTaps = m_uploadedTaps;
    } else {
        m_filterTaps = matchedFilter(m_samplesPerSymbol);
    }
    m_filter.setTaps(m_filterTaps);
    m_equalizer.design(m_filterTaps, m_samplesPerSymbol);

    m_timing.configure(m_samplesPerSymbol, timingTimeConstant());
    m_timing.reset();
    m_detector.configure(order(), m_config.baud);
    m_detector.reset();
    m_presentSymbols = 0;
    m_snr.configure(order());
    m_afc.configure(m_config.baud, filteredRate, order(), m_config.fastLock);
    m_acquisition.configure(m_config.baud, static_cast<int>(std::lround(m_samplesPerSymbol)), order(), matchedFilter(m_samplesPerSymbol));
    // A look spans three quarters of a preamble; the decoder reads a whole preamble behind.
    const int preamble = PskModulator::frameSymbols(m_config.baud);
    m_preamble.configure(m_config.baud, static_cast<int>(std::lround(m_samplesPerSymbol)), preamble * 3 / 4, kPreambleSearchShare * m_config.baud);
    m_delay.assign(static_cast<std::size_t>(std::lround(preamble * m_samplesPerSymbol)), {});
    m_delayAt = 0;
    m_lineSeen = 0;
    m_viterbi.reset();
    m_varicode.reset();
    m_previousSymbol = {};
    m_reference = {};
    m_stepSpread = kNoiseSpread;
}

double PskDemodulator::timingTimeConstant() const {
    // Quick to find the symbols of a new signal, then steady: the envelope of text varies with the
    // data, and a short average lets that shake the strobe.
    if (m_config.fastLock || !m_detector.present()) return 16.0;
    return 64.0;
}

void PskDemodulator::setFrequency(double hz) {
    // Another station: forget what was learnt about the last one.
    m_setFrequency = hz;
    m_frequency = hz;
    m_heldFrequency = hz;
    m_trialSymbols = 0;
    m_presentSymbols = 0;
    m_pendingPreamble.reset();
    m_preambleAhead = 0;
    m_preambleOpen = 0;
    m_decimator.setFrequency(hz);
    m_afc.reset();
    m_acquisition.reset();
    m_preamble.reset();
    m_quarterTurns.reset();
    m_referencePhase = 0.0;
    m_chainPhase = 0.0;
    std::fill(m_delay.begin(), m_delay.end(), std::complex<float>{});
    m_lineSeen = 0;
    m_timing.reset();
    m_detector.reset();
    m_timing.configure(m_samplesPerSymbol, timingTimeConstant());
    m_snr.reset();
    m_reference = {};
    m_stepSpread = kNoiseSpread;
}

void PskDemodulator::setAfc(bool on) {
    // Switching off leaves the frequency where the loop had pulled it, short of a trial (or of an
    // opening not yet confirmed, which is one).
    if (!on && (m_trialSymbols > 0 || openingUnconfirmed())) setMixer(m_heldFrequency);
    m_trialSymbols = 0;
    m_presentSymbols = 0;
    m_pendingPreamble.reset();
    m_config.afc = on;
    m_afc.reset();
}

void PskDemodulator::setFastLock(bool on) {
    m_config.fastLock = on;
    m_timing.configure(m_samplesPerSymbol, timingTimeConstant());
    m_detector.configure(order(), m_config.baud);
    m_afc.configure(m_config.baud, m_config.sampleRate / m_decimator.factor(), order(), on);
}

void PskDemodulator::setMode(PskMode mode) {
    if (mode == m_config.mode) return;
    m_config.mode = mode;
    m_snr.configure(order());
    m_snr.reset();
    m_detector.configure(order(), m_config.baud);
    m_detector.reset();
    m_presentSymbols = 0;
    m_afc.configure(m_config.baud, m_config.sampleRate / m_decimator.factor(), order(), m_config.fastLock);
    m_acquisition.configure(m_config.baud, static_cast<int>(std::lround(m_samplesPerSymbol)), order(), matchedFilter(m_samplesPerSymbol));
    m_lineSeen = 0;
    m_viterbi.reset();
    m_varicode.reset();
}

void PskDemodulator::setBaud(double baud) {
    if (baud <= 0.0 || baud == m_config.baud) return;
    m_config.baud = baud;
    configureChain();
}

bool PskDemodulator::setMatchedFilter(std::vector<float> taps) {
    if (!taps.empty()) {
        if (taps.size() != expectedTapCount(m_config.baud)) return false;
        double energy = 0.0;
        for (float t : taps) {
            if (!std::isfinite(t)) return false;
            energy += static_cast<double>(t) * t;
        }
        if (energy <= 0.0) return false;
    }
    m_uploadedTaps = std::move(taps);
    configureChain();
    return true;
}

void PskDemodulator::process(const float* in, std::size_t n) {
    std::complex<float> baseband;
    for (std::size_t i = 0; i < n; ++i) {
        if (m_decimator.push(in[i], baseband)) onBaseband(baseband);
    }
}

void PskDemodulator::onBaseband(std::complex<float> x) {
    // The baseband as mixed at the set frequency, wherever the AFC has moved the mixer since.
    const double offset = m_frequency - m_setFrequency;
    const double step = 2.0 * std::numbers::pi * offset / (m_samplesPerSymbol * m_config.baud);
    m_referencePhase = std::remainder(m_referencePhase + step, 2.0 * std::numbers::pi);
    const std::complex<float> referenced = x * std::polar(1.0f, static_cast<float>(m_referencePhase));
    if (m_config.afc) acquire(referenced);
    // The decoder reads the baseband of a moment ago, moved to where the loop stands now: an offset
    // found on a preamble applies to the preamble itself.
    std::complex<float> delayed = referenced;
    if (!m_delay.empty()) {
        std::swap(delayed, m_delay[m_delayAt]);
        m_delayAt = (m_delayAt + 1) % m_delay.size();
    }
    m_chainPhase = std::remainder(m_chainPhase + step, 2.0 * std::numbers::pi);
    const std::complex<float> tuned = delayed * std::polar(1.0f, static_cast<float>(-m_chainPhase));
    m_afc.pushSample(tuned);
    const std::complex<float> y = m_filter.filter(tuned);
    std::complex<float> symbol;
    if (m_timing.push(y, symbol)) onSymbol(symbol);
}

void PskDemodulator::acquire(std::complex<float> referenced) {
    const double offset = m_frequency - m_setFrequency;
    const bool reversals = m_preamble.push(referenced);
    const bool looked = m_acquisition.push(referenced);
    if (reversals) {
        // The offset to a tenth of a hertz, unambiguous: the loop goes there at once.
        const double move = m_preamble.offsetHz() - offset;
        if (m_detector.present()) {
            if (std::abs(move) <= m_config.baud * kHeldNudgeShare) {
                setMixer(m_frequency + move);
            } else {
                m_pendingPreamble = m_preamble.offsetHz();
                m_pendingSymbols = 2 * PskModulator::frameSymbols(m_config.baud);
            }
            return;
        }
        m_lineSeen = kLineHoldSymbols;
        startTrial();
        if (m_preambleAhead == 0 && m_preambleOpen == 0) m_preambleAhead = PskModulator::frameSymbols(m_config.baud);
        if (std::abs(move) > m_config.baud * kPreambleNudgeShare) {
            moveTo(m_frequency + move);
        } else {
            setMixer(m_frequency + move);
        }
        return;
    }
    // FAST LOCK pulls in from further than the estimate reaches, on its own. Once carrier detect
    // is on, the loop holds the signal better than the estimate's scatter would.
    if (!looked || m_config.fastLock || m_detector.present()) return;
    const std::optional<double> estimate = m_acquisition.estimate();
    if (!estimate) return;
    m_lineSeen = kLineHoldSymbols;
    startTrial();
    // The estimate may be a whole multiple of baud / order off: the symbols' rhythm makes lines there
    // too, and they often stand higher than the signal's own. That is exactly where the fine
    // discriminator cannot tell either. The multiple is the one nearest the wide discriminator's
    // reading (low in noise, but never a multiple off); the quarter-turn check (QPSK) mends a wrong
    // choice later.
    const double period = m_config.baud / order();
    const double d = *estimate - offset;
    const double move = d - period * std::round((d - m_afc.wideHz()) / period);
    if (std::abs(move) > period * kJumpShare) moveTo(m_frequency + move);
}

void PskDemodulator::setMixer(double hz) {
    m_frequency = std::clamp(hz, m_setFrequency - m_afc.range(), m_setFrequency + m_afc.range());
    m_decimator.setFrequency(m_frequency);
}

void PskDemodulator::moveTo(double hz) {
    // A jump: what the loops and the quarter-turn check had learnt belongs to the old place.
    setMixer(hz);
    m_afc.reset();
    m_reference = {};
    m_quarterTurns.reset();
}

void PskDemodulator::checkQuarterTurns() {
    // Only once the fine discriminator is content (it reads a quarter off as on tune): while it
    // still pulls, the steps turn by any amount and may fit the turned decoder better for a while.
    if (!m_quarterTurns.quarterOff() || std::abs(m_afc.residualHz()) > m_config.baud * kSettledShare) return;
    // A signal held and once found on tune cannot have slipped by a quarter: the verdict is noise.
    if (m_detector.present() && m_quarterTurns.foundOnTune()) return;
    if (!m_detector.present()) startTrial();
    // A quarter of the symbol rate off: the wide discriminator's reading says which way.
    moveTo(m_frequency + std::copysign(m_config.baud / 4.0, m_afc.wideHz()));
}

void PskDemodulator::startTrial() {
    m_trialSymbols = kLineHoldSymbols + PskModulator::frameSymbols(m_config.baud) + kTrialSymbols;
}

bool PskDemodulator::openingUnconfirmed() const {
    return m_presentSymbols > 0 && m_presentSymbols < kConfirmingPreambles * PskModulator::frameSymbols(m_config.baud);
}

void PskDemodulator::followTrial(double placeBefore) {
    // Carrier detect confirms the place where it opens: a trial move that led there is shown at
    // once. Noise opens it now and then for a moment, though, and the loop, pulling hard on what it
    // takes for a new signal, can run many hertz in that moment (13 Hz in 30 symbols at 125 baud).
    // So what the loop pulls after the opening is shown only once the opening has lasted two
    // preambles' length (and then without a step); an opening shorter than that which left the
    // loop elsewhere is undone like a trial, and one that moved it a little keeps the move.
    if (m_detector.present()) {
        if (m_presentSymbols == 0) {
            m_beforeOpening = m_heldFrequency;
            m_openedAt = placeBefore;
        }
        if (openingUnconfirmed() || m_presentSymbols == 0) ++m_presentSymbols;
        m_trialSymbols = 0;
        if (openingUnconfirmed()) {
            m_heldFrequency = m_openedAt;
        } else {
            // Confirmed: the shown place glides to the loop's rather than stepping there, as the
            // loop itself moves while it pulls in.
            const double glide = kShownGlideHzPerSecond / m_config.baud;
            m_heldFrequency += std::clamp(m_frequency - m_heldFrequency, -glide, glide);
        }
    } else {
        if (openingUnconfirmed()) {
            if (std::abs(m_frequency - m_beforeOpening) > kShortOpeningMoveHz) {
                m_heldFrequency = m_beforeOpening;
                startTrial();
            } else {
                m_heldFrequency = m_frequency;
            }
        }
        m_presentSymbols = 0;
        if (m_trialSymbols > 0 && --m_trialSymbols == 0) {
            // Nothing came of it: back to the place held before, forgetting what was learnt there.
            moveTo(m_heldFrequency);
        }
    }
    if (m_pendingPreamble && --m_pendingSymbols <= 0) m_pendingPreamble.reset();
    if (m_pendingPreamble && m_detector.droppedOut()) {
        // The held signal ended: the station whose preamble came meanwhile is the one to follow.
        startTrial();
        moveTo(m_setFrequency + *m_pendingPreamble);
        m_pendingPreamble.reset();
    }
}

void PskDemodulator::onSymbol(std::complex<float> symbol) {
    const double turn = 2.0 * std::numbers::pi * m_afc.residualHz() / m_config.baud;
    const std::complex<float> current = m_equalizer.push(symbol, turn);
    const std::complex<float> step = current * std::conj(m_previousSymbol);
    m_previousSymbol = current;

    const bool wasPresent = m_detector.present();
    bool preamble = false;
    if (m_preambleAhead > 0) {
        if (--m_preambleAhead == 0) m_preambleOpen = kPreambleOpenSymbols;
    } else if (m_preambleOpen > 0) {
        --m_preambleOpen;
        preamble = true;
    }
    // The decoder's measure opens the detector by a clear margin and holds it open by a smaller one.
    const bool decoderFits = m_config.mode == PskMode::Qpsk &&
                             (preamble || (wasPresent ? m_quarterTurns.stillOnTune() : m_quarterTurns.onTune()));
    m_detector.push(step, current, decoderFits);
    // After a transmission's end the decoder's measure must start afresh, or its memory of the
    // signal would open the detector again on the noise that follows.
    if (m_detector.droppedOut()) m_quarterTurns.reset();
    m_presentHistory = (m_presentHistory << 1) | (m_detector.present() ? 1u : 0u);
    m_snr.push(current, m_detector.present());
    if (wasPresent != m_detector.present()) m_timing.configure(m_samplesPerSymbol, timingTimeConstant());

    // The discriminators run with AFC off too: the equaliser uses their reading.
    // A line in the acquisition's spectrum lets the loop act before carrier detect opens.
    const bool lined = m_lineSeen > 0;
    if (m_lineSeen > 0) --m_lineSeen;
    // A weak signal (seen only by the acquisition or the decoder) makes the loop's readings scatter:
    // it moves at a quarter of its pace then (FAST LOCK keeps its pace: it was asked for).
    const bool strong = m_detector.strong();
    const double change = m_afc.pushSymbol(step, m_detector.present() || lined, strong) * (strong || m_config.fastLock ? 1.0 : kWeakLoopShare);
    if (m_config.afc) {
        const double placeBefore = m_frequency;
        if (change != 0.0) setMixer(m_frequency + change);
        followTrial(placeBefore);
    }
    if (onPhase) onPhase(phaseByte(std::arg(step)));
    decideBit(step, current, turn);
}

int PskDemodulator::decideBpsk(std::complex<float> step, std::complex<float> current, double turn) {
    // Against a reference of the symbols before, each turned back by its own decision: its noise is
    // averaged over a few symbols, where the step to the symbol before carries that symbol's noise
    // whole (0.5 dB in SNR at 2 % CER). The reference moves on by the offset the AFC still reads,
    // and the bit is whether the decision changed.
    int sign = 0;
    if (std::norm(m_reference) == 0.0) {
        sign = step.real() > 0.0f ? m_lastSign : -m_lastSign;  // the first symbol: the plain step
    } else {
        sign = (std::complex<double>(current) * std::conj(m_reference)).real() > 0.0 ? 1 : -1;
    }
    const int bit = sign == m_lastSign ? 1 : 0;  // a reversal is a zero
    m_lastSign = sign;
    if (const double size = std::abs(step); size > 0.0) {
        const std::complex<double> unit = std::complex<double>(step) / size;
        const double across = (unit * unit).imag();  // sin of twice the step's angle from 0 or 180 degrees
        m_stepSpread += (across * across - m_stepSpread) / 32.0;
    }
    const double memory = kReferenceMemory * std::clamp((m_stepSpread - kReferenceNoSpread) / (kReferenceFullSpread - kReferenceNoSpread), 0.0, 1.0);
    m_reference = std::polar(1.0, turn) * (memory * m_reference + (1.0 - memory) * std::complex<double>(current) * static_cast<double>(sign));
    return bit;
}

void PskDemodulator::decideBit(std::complex<float> step, std::complex<float> current, double turn) {
    std::optional<int> bit;
    if (m_config.mode == PskMode::Bpsk) {
        bit = decideBpsk(step, current, turn);
    } else {
        const std::complex<float> s = m_config.reverse ? std::conj(step) : step;
        m_stepScale += (std::abs(s) - m_stepScale) / 32.0;
        const auto scale = static_cast<float>(1.0 / std::max(m_stepScale, 1e-12));
        // How well the step matches no turn, a quarter on, a half, a quarter back.
        bit = m_viterbi.push({s.real() * scale, s.imag() * scale, -s.real() * scale, -s.imag() * scale});
        m_quarterTurns.push(s * scale, m_viterbi.lastGain());
        if (m_config.afc) checkQuarterTurns();
    }
    // Bits go on to the varicode decoder whatever the detector says (the squelch acts on whole
    // characters): a detector dropping out for a moment must not cut a character in two.
    if (!bit) return;
    if (const auto c = m_varicode.pushBit(*bit)) deliver(*c);
}

void PskDemodulator::deliver(std::uint8_t c) {
    const std::uint8_t decoded = c;
    // One line end for CR, LF or CR LF.
    if (c == '\n') {
        const bool afterReturn = m_lastDecoded == '\r';
        m_lastDecoded = decoded;
        if (afterReturn) return;
        c = '\r';
    }
    m_lastDecoded = decoded;
    if (c == 0) return;
    // The squelch judges the moment the character's bits arrived: with QPSK that is the decoder's
    // depth back.
    const int delay = m_config.mode == PskMode::Qpsk ? m_viterbi.depth() : 0;
    const bool present = ((m_presentHistory >> delay) & 1u) != 0;
    if (m_config.squelch && !m_config.monitor && !present) return;
    if (onChar) onChar(c);
}

double PskDemodulator::snrEstimate() const { return m_snr.estimate(m_config.baud, m_equalizer.efficiency()); }

std::uint8_t PskDemodulator::phaseByte(double radians) {
    const double b = 128.0 + (radians + 3.14) * 120.0 / 6.28;
    return static_cast<std::uint8_t>(std::clamp(std::lround(b), 128L, 248L));
}

}  // namespace varda::modem
