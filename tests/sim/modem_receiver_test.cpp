// The receiver end to end: the modulator's signal through seeded white noise into the demodulator,
// per mode and rate, with AFC, squelch and the tuning dial's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "band/Awgn.h"
#include "tests/support/Loopback.h"
#include "modem/PskDemodulator.h"
#include "tests/support/CaseName.h"

namespace varda::modem {

using namespace band;
namespace {

struct LoopbackCase {
    std::string name;
    LoopbackRun run;
    std::size_t characters;
    double maxCer;  // 0: the text must come back exactly
    double minCer = 0.0;  // for rows that must fail
};

std::ostream& operator<<(std::ostream& os, const LoopbackCase& c) { return os << c.name; }

LoopbackRun mode(PskMode m, double baud, double snrDb) {
    LoopbackRun run;
    run.mode = m;
    run.baud = baud;
    run.snrDb = snrDb;
    run.squelch = true;  // so the moment before the signal (the receiver starting up) stays silent
    return run;
}

// Weak signals are read with the squelch open: these rows measure the decoder, not the detector.
LoopbackRun weak(PskMode m, double baud, double snrDb) {
    auto run = mode(m, baud, snrDb);
    run.squelch = false;
    return run;
}

// Root-raised-cosine taps (roll-off 1) at 16 samples per symbol over four symbols, as a board would
// upload them for its receive filter.
std::vector<float> rootRaisedCosine() {
    std::vector<float> taps(PskDemodulator::expectedTapCount(31.25));
    const double middle = static_cast<double>(taps.size() - 1) / 2.0;
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const double t = (static_cast<double>(i) - middle) / 16.0;  // in symbols
        const double pi = std::numbers::pi;
        double h = 4.0 / pi;
        if (std::abs(std::abs(t) - 0.25) < 1e-9) {
            h = 1.0;
        } else if (t != 0.0) {
            h = 4.0 * std::cos(2.0 * pi * t) / (pi * (1.0 - 16.0 * t * t));
        }
        taps[i] = static_cast<float>(h);
    }
    return taps;
}

class Loopback : public ::testing::TestWithParam<LoopbackCase> {};

TEST_P(Loopback, TextComesBackWithinItsBound) {
    const auto& c = GetParam();
    const auto result = runLoopback(c.run, sampleText(c.characters));
    ASSERT_TRUE(result.filterAccepted) << c.name;
    if (c.maxCer == 0.0) {
        EXPECT_EQ(result.received, result.expected) << c.name;
    } else {
        EXPECT_LE(result.cer, c.maxCer) << c.name;
        EXPECT_GE(result.cer, c.minCer) << c.name;
    }
    // One dial byte per symbol, all on the dial's scale and none a frame type (1 to 5).
    EXPECT_GT(result.phaseSamples, result.samples * c.run.baud / kSampleRate * 0.95) << c.name;
    EXPECT_EQ(result.phaseSamplesOutOfRange, 0u) << c.name;
}

// Weak rows sit where each mode makes about 1 % errors (measured with these seeds: 1.0 % BPSK31 at
// -12 dB, 0.7 % QPSK31 at -12.5, 1.4 % PSK63 at -9, 0.6 % PSK125 at -5.5, 1.1 % with the uploaded
// filter); each bound is about twice that (BPSK31's 1.6 times: a decision on the plain step to the
// symbol before makes 2.1 % there). The error rate triples per decibel lost here,
// so a fault costing a decibel fails the row.
INSTANTIATE_TEST_SUITE_P(
    Modes, Loopback,
    ::testing::Values(
        LoopbackCase{"Bpsk31Clean", mode(PskMode::Bpsk, 31.25, 20), 400, 0.0},
        LoopbackCase{"Qpsk31Clean", mode(PskMode::Qpsk, 31.25, 20), 400, 0.0},
        LoopbackCase{"Psk63Clean", mode(PskMode::Bpsk, 62.5, 20), 400, 0.0},
        LoopbackCase{"Psk125Clean", mode(PskMode::Bpsk, 125, 20), 400, 0.0},
        LoopbackCase{"Qpsk125Clean", mode(PskMode::Qpsk, 125, 20), 400, 0.0},
        LoopbackCase{"Psk16Clean", mode(PskMode::Bpsk, 15.625, 20), 200, 0.0},
        LoopbackCase{"Qpsk31BothReversed", [] { auto r = mode(PskMode::Qpsk, 31.25, 20); r.senderReverse = true;
 r.receiverReverse = true; return r; }(), 300, 0.0},
        LoopbackCase{"Bpsk31UploadedFilter", [] { auto r = mode(PskMode::Bpsk, 31.25, 20); r.receiveFilter = rootRaisedCosine(); return r; }(), 300, 0.0},
        LoopbackCase{"Bpsk31Weak", weak(PskMode::Bpsk, 31.25, -12.0), 1000, 0.016},
        LoopbackCase{"Qpsk31Weak", weak(PskMode::Qpsk, 31.25, -12.5), 1000, 0.015},
        LoopbackCase{"Psk63Weak", weak(PskMode::Bpsk, 62.5, -9.0), 1000, 0.025},
        LoopbackCase{"Psk125Weak", weak(PskMode::Bpsk, 125, -5.5), 1000, 0.015},
        LoopbackCase{"Bpsk31UploadedFilterWeak",
                     [] { auto r = weak(PskMode::Bpsk, 31.25, -12.0); r.receiveFilter = rootRaisedCosine(); return r; }(), 1000, 0.02},
        // A receiver on the wrong sideband turns every quarter step the wrong way.
        LoopbackCase{"Qpsk31ReversedOnlyAtTheReceiver",
                     [] {
                         auto r = mode(PskMode::Qpsk, 31.25, 20);
                         r.squelch = false;
                         r.receiverReverse = true;
                         return r;
                     }(),
                     300, 1.0, 0.5}),
    test::CaseName{});

struct AfcCase {
    std::string name;
    PskMode mode;
    double offsetHz;
    double snrDb;
    bool afc;
    bool fastLock;
    double expectedFrequency;  // where frequency() ends
    double maxCer;
    double minCer = 0.0;  // for rows that must lose the text
    double toleranceHz = 0.3;
    double joinSeconds = 0.0;  // the receiver joins the over this far in
};

std::ostream& operator<<(std::ostream& os, const AfcCase& c) { return os << c.name; }

class Afc : public ::testing::TestWithParam<AfcCase> {};

TEST_P(Afc, PullsInAndFrequencyFollows) {
    const auto& c = GetParam();
    auto run = mode(c.mode, 31.25, c.snrDb);
    run.offsetHz = c.offsetHz;
    run.afc = c.afc;
    run.fastLock = c.fastLock;
    run.joinSeconds = c.joinSeconds;
    const auto result = runLoopback(run, sampleText(400));
    // Within 0.3 Hz: the loop's jitter at 10 dB is a tenth of that (at -12 dB about a third of 0.5).
    EXPECT_NEAR(result.finalFrequency, c.expectedFrequency, c.toleranceHz) << c.name;
    // The first characters may go while the loop pulls in; the rest must come through.
    EXPECT_LE(result.cer, c.maxCer) << c.name;
    EXPECT_GE(result.cer, c.minCer) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, Afc,
    ::testing::Values(AfcCase{"FiveHertzUp", PskMode::Bpsk, 5.0, 10, true, false, 1005.0, 0.02},
                      AfcCase{"TenHertzDown", PskMode::Bpsk, -10.0, 10, true, false, 990.0, 0.02},
                      AfcCase{"TenHertzUpWeak", PskMode::Bpsk, 10.0, -8, true, false, 1010.0, 0.03},
                      AfcCase{"QpskFiveHertzUp", PskMode::Qpsk, 5.0, 10, true, false, 1005.0, 0.02},
                      AfcCase{"QpskTwentyHertzDown", PskMode::Qpsk, -20.0, 10, true, false, 980.0, 0.05},
                      AfcCase{"FastLockFortyHertz", PskMode::Bpsk, 40.0, 10, true, true, 1040.0, 0.05},
                      // Weak QPSK a quarter of the symbol rate off, joined after its preamble (an
                      // operator's click on an over under way), where the fine discriminator reads
                      // no offset at all and carrier detect by the phases alone stays shut: the
                      // acquisition and the quarter-turn check bring the loop there. The first
                      // seconds go while they do (about 25 of the 400 characters, measured 7.2 % and
                      // 7.0 % with this seed).
                      AfcCase{"QpskEightHertzUpWeak", PskMode::Qpsk, 8.0, -12, true, false, 1008.0, 0.12, 0.0, 0.5, 2.0},
                      AfcCase{"QpskEightHertzDownWeak", PskMode::Qpsk, -8.0, -12, true, false, 992.0, 0.12, 0.0, 0.5, 2.0},
                      // Off: the frequency stays where it was set; BPSK still reads a signal 5 Hz
                      // off (58 degrees a symbol, inside the 90 of a decision) but QPSK cannot.
                      AfcCase{"OffStaysPut", PskMode::Bpsk, 5.0, 10, false, false, 1000.0, 0.01},
                      AfcCase{"QpskOffLosesIt", PskMode::Qpsk, 5.0, 10, false, false, 1000.0, 1.0, 0.5}),
    test::CaseName{});

struct StartCase {
    std::string name;
    PskMode mode;
    double offsetHz;
};

std::ostream& operator<<(std::ostream& os, const StartCase& c) { return os << c.name; }

class FromTheFirstLine : public ::testing::TestWithParam<StartCase> {};

// A weak over starting anywhere a click on the wide view may leave it: the receiver knows the
// offset from the preamble and reads the first line whole (it lost the first seconds when it had to
// wait for the loop).
TEST_P(FromTheFirstLine, WeakOverOffTune) {
    const auto& c = GetParam();
    auto run = weak(c.mode, 31.25, -11.0);
    run.offsetHz = c.offsetHz;
    run.afc = true;
    const std::string text = sampleText(100);
    const auto result = runLoopback(run, text);
    const std::string firstLine = asReceived(text.substr(0, text.find('\n') + 1));
    EXPECT_NE(result.received.find(firstLine), std::string::npos) << c.name << ": " << result.received;
}

INSTANTIATE_TEST_SUITE_P(Offsets, FromTheFirstLine,
                         ::testing::Values(StartCase{"BpskEightUp", PskMode::Bpsk, 8.0}, StartCase{"QpskEightDown", PskMode::Qpsk, -8.0}, StartCase{"QpskSixUp", PskMode::Qpsk, 6.0},
                                           StartCase{"QpskTwoUp", PskMode::Qpsk, 2.0}),
                         test::CaseName{});

struct SquelchCase {
    std::string name;
    bool withSignal;
    bool squelch;
    bool monitor;
    bool textExpected;
};

std::ostream& operator<<(std::ostream& os, const SquelchCase& c) { return os << c.name; }

class Squelch : public ::testing::TestWithParam<SquelchCase> {};

TEST_P(Squelch, TextOnlyWithASignalUnlessHeldOpen) {
    const auto& c = GetParam();
    auto run = mode(PskMode::Bpsk, 31.25, 0);
    run.withSignal = c.withSignal;
    run.squelch = c.squelch;
    run.monitor = c.monitor;
    run.leadSeconds = 30.0;  // noise alone first
    const auto result = runLoopback(run, sampleText(100));
    if (!c.textExpected) {
        EXPECT_EQ(result.received, "") << c.name;
    } else if (c.withSignal) {
        EXPECT_EQ(result.received, result.expected) << c.name << ": the signal's text and nothing from the noise before it";
    } else {
        EXPECT_GT(result.received.size(), 20u) << c.name << ": noise decodes as random characters";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Squelch,
                         ::testing::Values(SquelchCase{"NoiseSquelched", false, true, false, false},
                                           SquelchCase{"NoiseWithMonitor", false, true, true, true},
                                           SquelchCase{"NoiseSquelchOff", false, false, false, true},
                                           SquelchCase{"SignalAfterNoise", true, true, false, true}),
                         test::CaseName{});

// Noise opens carrier detect for a moment now and then, and the loop, pulling hard on what it takes
// for a new signal, runs off while it is open: here PSK125 opens for 30 symbols a minute into
// this noise and the loop runs 13 Hz (the status frame showed 7 Hz of it). The tuned frequency the
// operator sees must stay where it was set.
TEST(AfcOnNoise, AMomentsOpeningLeavesTheFrequencyWhereItWasSet) {
    DemodulatorConfig config;
    config.baud = 125.0;
    config.afc = true;
    config.squelch = true;
    PskDemodulator demodulator(config);
    Awgn noise(6u * 7919u + 11u);
    std::vector<float> block(512);
    bool opened = false;
    double largest = 0.0;
    for (int i = 0; i < static_cast<int>(70.0 * kSampleRate / 512.0); ++i) {
        std::fill(block.begin(), block.end(), 0.0f);
        noise.addTo(block.data(), block.size(), 0.03);
        demodulator.process(block.data(), block.size());
        opened = opened || demodulator.dcd();
        largest = std::max(largest, std::abs(demodulator.frequency() - config.frequency));
    }
    ASSERT_TRUE(opened) << "the noise no longer opens carrier detect: the case shows nothing";
    EXPECT_LE(largest, 0.5);
}

// A weak QPSK over off tune: its preamble puts the receiver there, and in the opening's first
// second the loop, pulling in, runs some hertz off and back (3 Hz with this seed). The frequency the
// operator sees must not step while the signal is held, 64 ms block to 64 ms block.
TEST(AfcOnAnOver, TheShownFrequencyDoesNotStepWhileTheSignalIsHeld) {
    auto run = mode(PskMode::Qpsk, 31.25, -12.0);
    run.offsetHz = -8.0;
    run.afc = true;
    run.seed = 1;
    run.leadSeconds = 2.0;
    run.tailSeconds = 1.0;
    run.blockSize = 512;
    struct Look {
        std::size_t at;
        double frequency;
        bool dcd;
    };
    std::vector<Look> trace;
    run.afterBlock = [&](const PskDemodulator& d, std::size_t at) { trace.push_back({at, d.frequency(), d.dcd()}); };
    const auto result = runLoopback(run, sampleText(120));
    double largest = 0.0;
    for (std::size_t i = 1; i < trace.size(); ++i) {
        if (trace[i].at < result.signalFrom + 512 || trace[i].at > result.signalTo || !trace[i - 1].dcd) continue;
        largest = std::max(largest, std::abs(trace[i].frequency - trace[i - 1].frequency));
    }
    EXPECT_LE(largest, 1.5);
    EXPECT_NEAR(result.finalFrequency, 992.0, 0.5);
}

TEST(Squelch, CarrierDetectOpensOnTheSignalAndClosesWhenItEnds) {
    // Noise, a transmission at 0 dB, noise again; the detector looked at every 100 ms.
    constexpr auto kRate = static_cast<std::size_t>(kSampleRate);
    constexpr std::size_t kStep = kRate / 10;
    PskModulator modulator({});
    const std::string text = sampleText(60);
    std::size_t next = 0;
    modulator.nextChar = [&]() -> std::optional<std::uint8_t> {
        if (next < text.size()) return static_cast<std::uint8_t>(text[next++]);
        modulator.key(false);
        return std::nullopt;
    };
    std::vector<float> signal;
    modulator.key(true);
    while (modulator.active()) {
        signal.resize(signal.size() + kStep, 0.0f);
        modulator.addTo(signal.data() + signal.size() - kStep, kStep);
    }
    const std::size_t start = 5 * kRate, end = start + signal.size();
    std::vector<float> audio(end + 7 * kRate, 0.0f);
    std::copy(signal.begin(), signal.end(), audio.begin() + static_cast<std::ptrdiff_t>(start));
    Awgn(3).addTo(audio.data(), audio.size(), noiseSigmaFor(meanPower(signal.data(), signal.size()), 0.0));

    PskDemodulator demodulator({});
    // The detector judges the audio the decoder reads, this far back.
    const auto behind = static_cast<std::size_t>(demodulator.latencySeconds() * kRate);
    for (std::size_t at = 0; at < audio.size(); at += kStep) {
        demodulator.process(audio.data() + at, kStep);
        const std::size_t now = at + kStep - std::min(at + kStep, behind);
        // Open within the 1 s preamble, closed within 0.5 s of the end (the level drop).
        if (now < start) {
            EXPECT_FALSE(demodulator.dcd()) << "noise at " << now;
        } else if (now > start + kRate && now < end) {
            EXPECT_TRUE(demodulator.dcd()) << "signal at " << now;
        } else if (now > end + kRate / 2) {
            EXPECT_FALSE(demodulator.dcd()) << "noise after at " << now;
        }
    }
}

struct DialCase {
    std::string name;
    double radians;
    int byte;
};

std::ostream& operator<<(std::ostream& os, const DialCase& c) { return os << c.name; }

class DialBytes : public ::testing::TestWithParam<DialCase> {};

TEST_P(DialBytes, InvertTheDialsAngleFormula) {
    const auto& c = GetParam();
    const int b = PskDemodulator::phaseByte(c.radians);
    EXPECT_EQ(b, c.byte) << c.name;
    // The dial turns it back into the angle, to within its 3-degree steps.
    const double back = (b - 128) * 6.28 / 120.0 - 3.14;
    if (std::abs(c.radians) <= 3.14) {
        EXPECT_NEAR(back, c.radians, 6.28 / 240.0 + 1e-9) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, DialBytes,
                         ::testing::Values(DialCase{"NoStepPointsRight", 0.0, 188}, DialCase{"QuarterOnPointsDown", std::numbers::pi / 2, 218},
                                           DialCase{"QuarterBackPointsUp", -std::numbers::pi / 2, 158},
                                           DialCase{"ReversalPointsLeft", std::numbers::pi, 248},
                                           DialCase{"ReversalTheOtherWay", -std::numbers::pi, 128},
                                           DialCase{"BeyondAHalfTurnStaysOnTheScale", -4.0, 128}),
                         test::CaseName{});

struct SnrCase {
    std::string name;
    PskMode mode;
    double snrDb;
};

std::ostream& operator<<(std::ostream& os, const SnrCase& c) { return os << c.name; }

class SnrEstimate : public ::testing::TestWithParam<SnrCase> {};

// Read after the over has ended and the noise has gone on for seconds, as the board reports it:
// within 1 dB of the SNR the noise was set for (the estimator's own scatter is a few tenths of
// that). At 20 dB a QPSK symbol is turned by its neighbours' leak about as much as by the noise: the
// row fails if the leak is read as noise.
TEST_P(SnrEstimate, AfterTheOverIsWithinOneDecibel) {
    const auto& c = GetParam();
    auto run = mode(c.mode, 31.25, c.snrDb);
    run.tailSeconds = 5.0;
    const auto result = runLoopback(run, sampleText(300));
    EXPECT_NEAR(result.snrEstimate, c.snrDb, 1.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Levels, SnrEstimate,
                         ::testing::Values(SnrCase{"Bpsk20dB", PskMode::Bpsk, 20.0}, SnrCase{"Bpsk5dB", PskMode::Bpsk, 5.0},
                                           SnrCase{"BpskMinus5dB", PskMode::Bpsk, -5.0},
                                           SnrCase{"Qpsk20dB", PskMode::Qpsk, 20.0}, SnrCase{"Qpsk15dB", PskMode::Qpsk, 15.0},
                                           SnrCase{"Qpsk10dB", PskMode::Qpsk, 10.0}, SnrCase{"Qpsk0dB", PskMode::Qpsk, 0.0},
                                           SnrCase{"QpskMinus5dB", PskMode::Qpsk, -5.0}),
                         test::CaseName{});

TEST(LineEnds, OneCarriageReturnPerLineAndNoZeros) {
    auto run = mode(PskMode::Bpsk, 31.25, 30);
    const std::string text = std::string("cr lf\r\nlf\ncr\rnul") + '\0' + "end\r\n";
    const auto result = runLoopback(run, text);
    EXPECT_EQ(result.received, "cr lf\rlf\rcr\rnulend\r");
}

}  // namespace
}  // namespace varda::modem
