// The preamble detector on its own: an over's reversals found and placed before the preamble ends,
// weak or strong, anywhere a click may leave the receiver; and nothing found where there are no
// reversals (noise, a steady carrier, an over joined after its preamble).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "band/Awgn.h"
#include "modem/BasebandDecimator.h"
#include "modem/PreambleDetector.h"
#include "modem/PskModulator.h"
#include "tests/support/CaseName.h"

namespace varda::modem {

using namespace band;
namespace {

constexpr double kRate = kSampleRate;
constexpr double kTuned = 1000.0;
constexpr double kBaud = 31.25;
constexpr double kLeadSeconds = 3.0;  // noise before the signal

enum class Source { Over, OverWithoutPreamble, SteadyCarrier };

struct PreambleCase {
    std::string name;
    Source source;
    PskMode mode;
    double offsetHz;
    double snrDb;  // in 3 kHz, against the over's mean power
    bool found;
};

std::ostream& operator<<(std::ostream& os, const PreambleCase& c) { return os << c.name; }

// Ten seconds of an over (or of a carrier as loud) at `offsetHz` from the tuned frequency.
std::vector<float> signalFor(const PreambleCase& c) {
    ModulatorConfig config;
    config.mode = c.mode;
    config.frequency = kTuned + c.offsetHz;
    PskModulator modulator(config);
    // Text without a pause: reversals only in the two between characters.
    static constexpr std::string_view kText = "CQ CQ de QA1XYZ QA1XYZ pse k - the band is quiet tonight, 73 ";
    std::size_t next = 0;
    modulator.nextChar = [&next] { return std::optional<std::uint8_t>(kText[next++ % kText.size()]); };
    modulator.key(true);
    const auto skip = static_cast<std::size_t>(c.source == Source::OverWithoutPreamble ? 2.0 * kRate : 0.0);
    std::vector<float> over(skip + static_cast<std::size_t>(10.0 * kRate), 0.0f);
    modulator.addTo(over.data(), over.size());
    over.erase(over.begin(), over.begin() + static_cast<std::ptrdiff_t>(skip));
    if (c.source == Source::SteadyCarrier) {
        const double amplitude = std::sqrt(2.0 * meanPower(over.data(), over.size()));
        for (std::size_t i = 0; i < over.size(); ++i) {
            over[i] = static_cast<float>(amplitude * std::cos(2.0 * std::numbers::pi * config.frequency * static_cast<double>(i) / kRate));
        }
    }
    return over;
}

class PreambleDetection : public ::testing::TestWithParam<PreambleCase> {};

TEST_P(PreambleDetection, FindsReversalsAndOnlyThem) {
    const PreambleCase& c = GetParam();
    const std::vector<float> over = signalFor(c);
    const auto lead = static_cast<std::size_t>(kLeadSeconds * kRate);
    std::vector<float> audio(lead + over.size(), 0.0f);
    std::copy(over.begin(), over.end(), audio.begin() + static_cast<std::ptrdiff_t>(lead));
    Awgn(7).addTo(audio.data(), audio.size(), noiseSigmaFor(meanPower(over.data(), over.size()), c.snrDb, kRate));

    BasebandDecimator decimator;
    decimator.configure(kRate, static_cast<int>(kRate / (16 * kBaud)));
    decimator.setFrequency(kTuned);
    PreambleDetector detector;
    detector.configure(kBaud, 16, 24, 0.6 * kBaud);
    // The first look that found it, and the last one over the preamble (1 s).
    std::optional<double> firstAt, firstHz, lastHz;
    std::complex<float> baseband;
    for (std::size_t i = 0; i < audio.size(); ++i) {
        if (!decimator.push(audio[i], baseband) || !detector.push(baseband)) continue;
        const double at = static_cast<double>(i) / kRate - kLeadSeconds;
        if (!firstAt) {
            firstAt = at;
            firstHz = detector.offsetHz();
        }
        if (at < 1.1) lastHz = detector.offsetHz();
    }
    if (!c.found) {
        EXPECT_FALSE(firstAt) << c.name << ": found at " << *firstAt << " s, " << *firstHz << " Hz";
        return;
    }
    ASSERT_TRUE(firstAt) << c.name;
    EXPECT_GT(*firstAt, 0.0) << c.name << ": nothing before the signal";
    EXPECT_LT(*firstAt, 1.0) << c.name;
    // Within 1 Hz at once, then far closer than the fine loop needs (at -13 dB the scatter of the
    // last look is 0.09 Hz rms, at most 0.25 in 200 seeds).
    EXPECT_NEAR(*firstHz, c.offsetHz, 1.0) << c.name;
    EXPECT_NEAR(*lastHz, c.offsetHz, 0.3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PreambleDetection,
    ::testing::Values(PreambleCase{"BpskEightUpWeak", Source::Over, PskMode::Bpsk, 8.0, -13.0, true},
                      PreambleCase{"QpskEightDownWeak", Source::Over, PskMode::Qpsk, -8.0, -13.0, true},
                      PreambleCase{"QpskSixUpWeak", Source::Over, PskMode::Qpsk, 6.3, -12.0, true},
                      PreambleCase{"OnTuneStrong", Source::Over, PskMode::Bpsk, 0.0, 20.0, true},
                      PreambleCase{"FifteenDownStrong", Source::Over, PskMode::Qpsk, -15.0, 10.0, true},
                      PreambleCase{"NoiseAlone", Source::Over, PskMode::Bpsk, 0.0, -100.0, false},
                      PreambleCase{"TextJoinedLate", Source::OverWithoutPreamble, PskMode::Bpsk, 3.0, 20.0, false},
                      PreambleCase{"WeakTextJoinedLate", Source::OverWithoutPreamble, PskMode::Qpsk, 3.0, -8.0, false},
                      PreambleCase{"SteadyCarrier", Source::SteadyCarrier, PskMode::Bpsk, 5.0, 20.0, false}),
    test::CaseName{});

}  // namespace
}  // namespace varda::modem
