// Varicode: the code table against the published one, the shape every code must have, and the
// decoder's round trip of every ASCII character.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "modem/Varicode.h"
#include "tests/support/CaseName.h"

namespace varda::modem {

namespace {

// The published table, in its own layout (one row of sixteen codes per line, first bit first),
// kept apart from the code's table so a slip in either shows.
constexpr const char* kPublished = R"(
  0- 15: 1010101011 1011011011 1011101101 1101110111 1011101011 1101011111 1011101111 1011111101 1011111111 11101111 11101 1101101111 1011011101 11111 1101110101 1110101011
 16- 31: 1011110111 1011110101 1110101101 1110101111 1101011011 1101101011 1101101101 1101010111 1101111011 1101111101 1110110111 1101010101 1101011101 1110111011 1011111011 1101111111
 32- 47: 1 111111111 101011111 111110101 111011011 1011010101 1010111011 101111111 11111011 11110111 101101111 111011111 1110101 110101 1010111 110101111
 48- 63: 10110111 10111101 11101101 11111111 101110111 101011011 101101011 110101101 110101011 110110111 11110101 110111101 111101101 1010101 111010111 1010101111
 64- 79: 1010111101 1111101 11101011 10101101 10110101 1110111 11011011 11111101 101010101 1111111 111111101 101111101 11010111 10111011 11011101 10101011
 80- 95: 11010101 111011101 10101111 1101111 1101101 101010111 110110101 101011101 101110101 101111011 1010101101 111110111 111101111 111111011 1010111111 101101101
 96-111: 1011011111 1011 1011111 101111 101101 11 111101 1011011 101011 1101 111101011 10111111 11011 111011 1111 111
112-127: 111111 110111111 10101 10111 101 110111 1111011 1101011 11011111 1011101 111010101 1010110111 110111011 1010110101 1011010111 1110110101
)";

// Gives the codes in character order, so the index in the result is the character: the first word
// of the row labelled 96-111 is entry 96.
std::vector<std::string> publishedCodes() {
    std::vector<std::string> codes;
    std::istringstream lines(kPublished);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        // The raw string opens with a line break, so the first line read is empty and has no
        // colon.
        if (colon == std::string::npos) continue;
        // Reading starts past the colon, or the row's label would be taken for codes.
        std::istringstream words(line.substr(colon + 1));
        std::string code;
        while (words >> code) codes.push_back(code);
    }
    return codes;
}

// The decoder comes from the caller and nothing flushes it at the end: a last code without its two
// zeros stays inside it and is missing from the result.
std::string decodeAll(VaricodeDecoder& decoder, const std::string& bits) {
    std::string out;
    for (char b : bits) {
        // The test is for a character being there, not for its value, so a decoded NUL is kept.
        if (const auto c = decoder.pushBit(b == '1' ? 1 : 0)) out.push_back(static_cast<char>(*c));
    }
    return out;
}

TEST(Varicode, TableIsThePublishedOne) {
    const auto published = publishedCodes();
    // A short table must stop the test here, before the loop indexes past its end.
    ASSERT_EQ(published.size(), 128u);
    for (unsigned c = 0; c < 128; ++c) EXPECT_EQ(varicodeBits(static_cast<std::uint8_t>(c)), published[c]) << "code " << c;
}

// Two zeros end a character, so a code holding "00" would be cut in half, and one with a zero at
// either end would blur into the gap or idle beside it.
TEST(Varicode, EveryCodeStartsAndEndsWithOneAndHoldsNoDoubleZero) {
    std::set<std::string_view> seen;
    for (unsigned c = 0; c < 128; ++c) {
        const auto bits = varicodeBits(static_cast<std::uint8_t>(c));
        // front() and back() are undefined on an empty view, hence the assert.
        ASSERT_FALSE(bits.empty()) << c;
        EXPECT_EQ(bits.front(), '1') << c;
        EXPECT_EQ(bits.back(), '1') << c;
        EXPECT_EQ(bits.find("00"), std::string_view::npos) << c;
        EXPECT_TRUE(seen.insert(bits).second) << "code " << c << " repeats another";
    }
}

TEST(Varicode, NoCodeAbove127) {
    for (unsigned c = 128; c < 256; ++c) EXPECT_TRUE(varicodeBits(static_cast<std::uint8_t>(c)).empty()) << c;
}

TEST(Varicode, EveryCharacterRoundTrips) {
    // All 128 in one stream, as a sender would put them: each followed by "00", some idle between.
    std::string bits = "0000";
    std::string expected;
    for (unsigned c = 0; c < 128; ++c) {
        bits += std::string(varicodeBits(static_cast<std::uint8_t>(c))) + "00";
        // After every seventh character the gap grows from two zeros to nine, which must not
        // produce an extra character.
        if (c % 7 == 0) bits += "0000000";
        expected.push_back(static_cast<char>(c));
    }
    VaricodeDecoder decoder;
    // The strings compare by length, so the NUL at the front of both counts too.
    EXPECT_EQ(decodeAll(decoder, bits), expected);
}

struct StreamCase {
    std::string name;
    std::string bits;
    std::string expected;
};

std::ostream& operator<<(std::ostream& os, const StreamCase& c) { return os << c.name; }

class VaricodeStreams : public ::testing::TestWithParam<StreamCase> {};

// Each case gets a fresh decoder, so unfinished bits of one stream can't reach the next.
TEST_P(VaricodeStreams, DecodeAsExpected) {
    VaricodeDecoder decoder;
    EXPECT_EQ(decodeAll(decoder, GetParam().bits), GetParam().expected) << GetParam().name;
}

// The dropped runs are fourteen ones, longer than the longest code (ten bits), and ten ones, which
// fit but are in no row of the table. The "11" and "00" after each must still give "e", showing
// the decoder is back in step. The NUL case builds its string by count, since a literal would end
// at the zero and be empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, VaricodeStreams,
    ::testing::Values(
        // "e" is 11, "t" 101, space 1: a single zero belongs to the code, two end it.
        StreamCase{"SingleZeroInsideACode", "10100", "t"},
        StreamCase{"LongIdleBetween", "1100000000000101001", "et"},
        StreamCase{"NoGapYetNothing", "1011", ""},
        StreamCase{"IdleAloneGivesNothing", "0000000000", ""},
        StreamCase{"TooLongARunOfOnesIsDropped", "11111111111111001100", "e"},
        StreamCase{"UnknownCodeIsDropped", "1111111111001100", "e"},
        StreamCase{"NulComesOutAsZero", "101010101100", std::string(1, '\0')}),
    test::CaseName{});

}  // namespace
}  // namespace varda::modem
