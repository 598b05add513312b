// The transmitter: what the shaping does to the spectrum, how a transmission starts and ends, and when
// characters are pulled and reported sent.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "band/Awgn.h"
#include "modem/PskModulator.h"
#include "tests/support/CaseName.h"
#include "tests/sim/support/Loopback.h"

namespace varda::modem {

using namespace band;
namespace {

constexpr double kRate = kSampleRate;

// Power of one frequency in a block (a single DFT bin, any frequency).
double powerAt(const std::vector<float>& x, std::size_t from, std::size_t n, double hz) {
    std::complex<double> sum{};
    for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(x[from + i]) * std::polar(1.0, -2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate);
    return std::norm(sum) / static_cast<double>(n * n);
}

// Runs a whole transmission of `text` (key up when it runs out) and returns the audio.
std::vector<float> transmit(PskModulator& modulator, const std::string& text, std::vector<std::size_t>* sentAt = nullptr) {
    std::size_t next = 0;
    std::vector<float> audio;
    modulator.nextChar = [&]() -> std::optional<std::uint8_t> {
        if (next < text.size()) return static_cast<std::uint8_t>(text[next++]);
        modulator.key(false);
        return std::nullopt;
    };
    modulator.onCharSent = [&](std::uint8_t) {
        if (sentAt) sentAt->push_back(audio.size() - 1);  // the sample being made starts the next symbol
    };
    modulator.key(true);
    // One sample at a time, so the moment of each report is exact.
    while (modulator.active()) {
        audio.push_back(0.0f);
        modulator.addTo(&audio.back(), 1);
    }
    audio.pop_back();  // the sample that found it done
    return audio;
}

struct ShapeCase {
    std::string name;
    PskMode mode;
    double baud;
};

std::ostream& operator<<(std::ostream& os, const ShapeCase& c) { return os << c.name; }

class ModulatorShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ModulatorShape, PreambleIsTwoTonesAndPostambleACarrier) {
    const auto& c = GetParam();
    PskModulator modulator({kRate, c.baud, c.mode, false, 1000.0, 0.5});
    const auto audio = transmit(modulator, "");
    const auto symbol = static_cast<std::size_t>(kRate / c.baud);
    const auto frame = static_cast<std::size_t>(PskModulator::frameSymbols(c.baud));
    // Reversals: the carrier itself vanishes and the sidebands at half the rate carry the power.
    const std::size_t preambleStart = 2 * symbol, preambleLength = (frame - 4) * symbol;
    const double carrier = powerAt(audio, preambleStart, preambleLength, 1000.0);
    const double upper = powerAt(audio, preambleStart, preambleLength, 1000.0 + c.baud / 2.0);
    const double lower = powerAt(audio, preambleStart, preambleLength, 1000.0 - c.baud / 2.0);
    EXPECT_GT(upper, 100.0 * carrier) << c.name;
    EXPECT_NEAR(upper / lower, 1.0, 0.05) << c.name;
    // The last symbols before the fade-out are steady carrier at full amplitude.
    const std::size_t tail = audio.size() - 5 * symbol;
    EXPECT_NEAR(powerAt(audio, tail, 4 * symbol, 1000.0), 0.0625, 0.003) << c.name << ": (0.5 / 2)^2";
    EXPECT_LT(std::abs(audio.back()), 0.02) << c.name << ": it fades out rather than stopping dead";
}

INSTANTIATE_TEST_SUITE_P(Rates, ModulatorShape,
                         ::testing::Values(ShapeCase{"Bpsk31", PskMode::Bpsk, 31.25}, ShapeCase{"Bpsk125", PskMode::Bpsk, 125.0},
                                           ShapeCase{"Qpsk31", PskMode::Qpsk, 31.25}, ShapeCase{"Bpsk16", PskMode::Bpsk, 15.625}),
                         test::CaseName{});

TEST(PskModulator, LengthOfATransmissionFollowsItsBits) {
    // Preamble 32, "e" (11) plus "00", postamble 32, one symbol of fade-out. QPSK flushes with 32
    // zeros more.
    for (const auto mode : {PskMode::Bpsk, PskMode::Qpsk}) {
        PskModulator modulator({kRate, 31.25, mode, false, 1000.0, 0.5});
        const auto audio = transmit(modulator, "e");
        const std::size_t symbols = 32 + 4 + (mode == PskMode::Qpsk ? 64 : 32) + 1;
        EXPECT_EQ(audio.size(), symbols * 256) << (mode == PskMode::Qpsk ? "QPSK" : "BPSK");
        EXPECT_FALSE(modulator.active());
    }
}

TEST(PskModulator, ReportsEachCharacterOnceAfterItsLastBit) {
    PskModulator modulator({kRate, 31.25, PskMode::Bpsk, false, 1000.0, 0.5});
    std::vector<std::size_t> sentAt;
    // "t" is 101, "e" 11; each followed by 00. A byte without a code (above 127) is skipped.
    transmit(modulator, std::string("t\xE4" "e"), &sentAt);
    ASSERT_EQ(sentAt.size(), 2u) << "the byte without a code is neither sent nor reported";
    EXPECT_EQ(sentAt[0], (32 + 5) * 256u);
    EXPECT_EQ(sentAt[1], (32 + 5 + 4) * 256u);
}

TEST(PskModulator, AddsToWhatIsThere) {
    PskModulator modulator({kRate, 31.25, PskMode::Bpsk, false, 1000.0, 0.5});
    std::vector<float> alone(4096, 0.0f), mixed(4096, 0.25f);
    PskModulator twin({kRate, 31.25, PskMode::Bpsk, false, 1000.0, 0.5});
    modulator.key(true);
    twin.key(true);
    modulator.addTo(alone.data(), alone.size());
    twin.addTo(mixed.data(), mixed.size());
    for (std::size_t i = 0; i < alone.size(); i += 97) EXPECT_FLOAT_EQ(mixed[i], alone[i] + 0.25f) << i;
}

TEST(PskModulator, TextCarriesTheStatedShareOfTheCarriersPower) {
    // The band sets its stations' levels from this share, so their SNRs mean what the loopback's do.
    for (const auto mode : {PskMode::Bpsk, PskMode::Qpsk}) {
        PskModulator modulator({kRate, 31.25, mode, false, 1000.0, 0.5});
        const auto audio = transmit(modulator, sampleText(1500));
        const double ratio = meanPower(audio.data(), audio.size()) / (0.5 * 0.5 / 2.0);
        EXPECT_NEAR(10.0 * std::log10(ratio / PskModulator::kTextPowerRatio), 0.0, 0.1) << (mode == PskMode::Qpsk ? "QPSK" : "BPSK");
    }
}

TEST(PskModulator, SilentUntilKeyed) {
    PskModulator modulator({kRate, 31.25, PskMode::Bpsk, false, 1000.0, 0.5});
    std::vector<float> audio(1000, 0.0f);
    modulator.addTo(audio.data(), audio.size());
    EXPECT_FALSE(modulator.active());
    for (float s : audio) ASSERT_EQ(s, 0.0f);
}

}  // namespace
}  // namespace varda::modem
