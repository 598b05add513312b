// The QPSK code: the encoder against the published register table, and the Viterbi decoder's round
// trip with and without damaged symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "modem/ConvolutionalCode.h"
#include "tests/support/CaseName.h"

namespace varda::modem {

namespace {

TEST(ConvolutionalEncoder, MatchesThePublishedRegisterTable) {
    // Phase step per 5-bit register (bit 0 newest): 0 none, 1 +90, 2 180, 3 -90.
    constexpr std::array<int, 32> kPublished = {2, 1, 3, 0, 3, 0, 2, 1, 0, 3, 1, 2, 1, 2, 0, 3,
                                                1, 2, 0, 3, 0, 3, 1, 2, 3, 0, 2, 1, 2, 1, 3, 0};
    // All 32 values of the five-bit register are checked, so no tap pattern goes untested.
    // Register 0 must give 2 and register 31 must give 0, the two steady states the next test also
    // relies on.
    for (unsigned reg = 0; reg < 32; ++reg) EXPECT_EQ(ConvolutionalEncoder::phaseStep(reg), kPublished[reg]) << "register " << reg;
}

TEST(ConvolutionalEncoder, ShiftsTheNewestBitInAtTheBottom) {
    ConvolutionalEncoder encoder;
    EXPECT_EQ(encoder.push(0), 2) << "idle zeros are reversals";
    EXPECT_EQ(encoder.push(1), ConvolutionalEncoder::phaseStep(0b1));
    EXPECT_EQ(encoder.push(1), ConvolutionalEncoder::phaseStep(0b11));
    EXPECT_EQ(encoder.push(0), ConvolutionalEncoder::phaseStep(0b110));
    // The register holds 00110 here, so five ones are just enough to push out the old bits: 01101,
    // 11011, 10111, 01111, 11111. The sixth one then leaves it at 31.
    for (int i = 0; i < 5; ++i) encoder.push(1);
    EXPECT_EQ(encoder.push(1), 0) << "a run of ones keeps the phase, like a steady carrier";
}

// How the channel treats the symbols of one case.
struct ChannelCase {
    std::string name;
    // Each bit makes one symbol, so these indices are also positions in the bit sequence.
    std::vector<int> damaged;  // symbols whose step arrives as the opposite one
    bool reversedSense;        // +90 and -90 swapped, as with the sideband set wrong
    bool recovered;            // the bits come back exactly
};

std::ostream& operator<<(std::ostream& os, const ChannelCase& c) { return os << c.name; }

class ViterbiChannel : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ViterbiChannel, DecodesWhatTheCodeCanCorrect) {
    const auto& c = GetParam();
    // The fixed seed gives the same bits on every run, so whether a damage pattern is recoverable
    // does not vary.
    std::mt19937 rng(7);
    std::vector<int> bits(400);
    for (auto& b : bits) b = static_cast<int>(rng() & 1u);
    ConvolutionalEncoder encoder;
    ViterbiDecoder decoder(32);
    std::vector<int> decoded;
    const auto send = [&](int bit, std::size_t index) {
        int step = encoder.push(bit);
        // Half a turn further, modulo four: +90 (1) becomes -90 (3), and 0 becomes 2.
        if (std::find(c.damaged.begin(), c.damaged.end(), static_cast<int>(index)) != c.damaged.end()) step = (step + 2) & 3;
        // Negates the step: 1 and 3 trade places while 0 and 2 stay. The mask brings 4 back to 0.
        if (c.reversedSense) step = (4 - step) & 3;
        std::array<float, 4> scores{};
        scores[static_cast<std::size_t>(step)] = 1.0f;
        // The decoder may return no bit for a symbol, so results are collected in order rather
        // than stored by index.
        if (const auto out = decoder.push(scores)) decoded.push_back(*out);
    };
    for (std::size_t i = 0; i < bits.size(); ++i) send(bits[i], i);
    for (int i = 0; i < decoder.depth(); ++i) send(0, bits.size() + static_cast<std::size_t>(i));  // flush
    // Must come before the resize, which would pad a short result with zeros and let the
    // unrecovered cases pass for lack of output.
    ASSERT_GE(decoded.size(), bits.size());
    decoded.resize(bits.size());
    if (c.recovered) {
        EXPECT_EQ(decoded, bits) << c.name;
    } else {
        EXPECT_NE(decoded, bits) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ViterbiChannel,
                         ::testing::Values(ChannelCase{"Clean", {}, false, true},
                                           ChannelCase{"IsolatedDamage", {40, 90, 150, 230, 320}, false, true},
                                           ChannelCase{"TwoCloseTogether", {200, 203}, false, true},
                                           ChannelCase{"DenseBurstDefeatsIt", {100, 101, 102, 103, 104, 105, 106, 107}, false, false},
                                           ChannelCase{"SenseSwappedGivesNonsense", {}, true, false}),
                         test::CaseName{});

}  // namespace
}  // namespace varda::modem
