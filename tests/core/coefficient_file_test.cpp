// The coefficient-file reader: the number syntax, the file's line and end rules, the conversion to
// IEEE 754 singles and their byte order.
#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ground/LineNames.h"
#include "link/CoefficientFile.h"
#include "tests/support/Fakes.h"

namespace varda {
namespace {

// Turns coefficient text into IEEE 754 singles through the reader and compares the result bit by
// bit. One table feeds single tokens to parseCoefficient; a second turns whole file texts into
// bytes for parseCoefficientFile and checks both the error text and the list of values. Values are
// compared through their bit patterns, because float equality would let 0.0 pass for -0.0. The
// remaining tests cover the byte order of a single, control characters that end a token, and
// reading by name through a fake file store.
std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

// ---- Numbers -----------------------------------------------------------------------------------

struct NumberCase {
    std::string name;
    std::string token;
    bool valid;
    // Rows that must be refused put 0 here; it is not compared for them, so it says nothing about
    // the result.
    std::uint32_t bits;  // the single's bit pattern when valid
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const NumberCase& c) { return os << c.name; }

class NumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTable, ParsesOrRefuses) {
    const NumberCase& c = GetParam();
    const std::optional<float> value = parseCoefficient(c.token);
    // The assertion leaves the test on a mismatch, so the dereference below is not reached with an
    // empty optional.
    ASSERT_EQ(value.has_value(), c.valid) << c.name << ": \"" << c.token << "\"";
    if (c.valid) {
        EXPECT_EQ(bitsOf(*value), c.bits) << c.name << ": " << *value;
    }
}

// The two ends of the range are treated differently. A magnitude too small for a single is
// accepted as zero and keeps its sign: -1e-50 gives 0x80000000. One too large is refused: 1e39
// exceeds the largest single, about 3.4e38. A zero mantissa stays zero whatever the exponent, so
// 0e99999999999 is valid while 1e99999999999999999999 is not. A point needs a digit on at least
// one side, and an exponent needs digits of its own.
INSTANTIATE_TEST_SUITE_P(
    Tokens, NumberTable,
    ::testing::Values(
        NumberCase{"Half", "0.5", true, 0x3F000000}, NumberCase{"MinusOne", "-1", true, 0xBF800000},
        NumberCase{"Exponent", "2.5E-1", true, 0x3E800000}, NumberCase{"SmallE", "2.5e-1", true, 0x3E800000},
        NumberCase{"PlusSign", "+2", true, 0x40000000}, NumberCase{"ExponentPlus", "1E+1", true, 0x41200000},
        NumberCase{"ExponentNoSign", "1e1", true, 0x41200000}, NumberCase{"TrailingPoint", "5.", true, 0x40A00000},
        NumberCase{"LeadingPoint", ".5", true, 0x3F000000}, NumberCase{"MinusLeadingPoint", "-.5", true, 0xBF000000},
        NumberCase{"PointThenExponent", "5.E0", true, 0x40A00000}, NumberCase{"Zero", "0", true, 0x00000000},
        NumberCase{"MinusZero", "-0.0", true, 0x80000000}, NumberCase{"LeadingZeros", "0007", true, 0x40E00000},
        // 0.1 lies between two singles; the nearer is 0x3DCCCCCD.
        NumberCase{"TenthRoundsToNearest", "0.1", true, 0x3DCCCCCD},
        // 1 + 2^-24 is halfway between 1 and the next single: ties go to the even mantissa, 1.0.
        NumberCase{"HalfwayTiesToEven", "1.000000059604644775390625", true, 0x3F800000},
        // Just above halfway goes up; a detour through double would round this one down to 1.0.
        NumberCase{"JustAboveHalfwayGoesUp", "1.00000005960464477539062500001", true, 0x3F800001},
        NumberCase{"LargestSingle", "3.4028234663852886e38", true, 0x7F7FFFFF},
        NumberCase{"SmallestSubnormal", "1.401298464324817e-45", true, 0x00000001},
        NumberCase{"UnderflowIsZero", "1e-50", true, 0x00000000},
        NumberCase{"NegativeUnderflowIsMinusZero", "-1e-50", true, 0x80000000},
        NumberCase{"HugeNegativeExponent", "1e-99999999999999999999", true, 0x00000000},
        NumberCase{"ZeroWithHugeExponent", "0e99999999999", true, 0x00000000},
        NumberCase{"OverflowIsRefused", "1e39", false, 0}, NumberCase{"NegativeOverflowIsRefused", "-3.5e38", false, 0},
        NumberCase{"HugeExponentIsRefused", "1e99999999999999999999", false, 0},
        NumberCase{"Empty", "", false, 0}, NumberCase{"SignOnly", "-", false, 0}, NumberCase{"PointOnly", ".", false, 0},
        NumberCase{"ExponentWithoutDigits", "1E", false, 0}, NumberCase{"ExponentSignOnly", "1e-", false, 0},
        NumberCase{"ExponentWithoutMantissa", "E5", false, 0}, NumberCase{"TwoPoints", "1.2.3", false, 0},
        NumberCase{"TwoSigns", "+-1", false, 0}, NumberCase{"Comma", "1,5", false, 0},
        NumberCase{"Letters", "abc", false, 0}, NumberCase{"Hex", "0x10", false, 0},
        NumberCase{"Infinity", "inf", false, 0}, NumberCase{"NotANumber", "nan", false, 0},
        NumberCase{"TrailingLetter", "1.5f", false, 0}, NumberCase{"DecimalExponent", "1e1.5", false, 0}),
    test::CaseName{});

TEST(SingleBytes, MostSignificantFirst) {
    EXPECT_EQ(coefficientBytes(0.5F), (std::array<std::uint8_t, 4>{0x3F, 0x00, 0x00, 0x00}));
    EXPECT_EQ(coefficientBytes(-1.0F), (std::array<std::uint8_t, 4>{0xBF, 0x80, 0x00, 0x00}));
    // The only one of the three values whose two low bytes differ, so it also catches a swap of
    // the last two bytes.
    EXPECT_EQ(coefficientBytes(0.1F), (std::array<std::uint8_t, 4>{0x3D, 0xCC, 0xCC, 0xCD}));
}

// ---- Files -------------------------------------------------------------------------------------

struct FileCase {
    std::string name;
    std::string content;
    // Empty in the error rows: a bad line discards the values before it, so "0.5\n-1\nbad\n"
    // expects none, not two.
    std::vector<float> values;
    std::string error;  // "" when the file reads
};

std::ostream& operator<<(std::ostream& os, const FileCase& c) { return os << c.name; }

class FileTable : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileTable, ReadsTheValues) {
    const FileCase& c = GetParam();
    const CoefficientFile file = parseCoefficientFile(std::vector<std::uint8_t>(c.content.begin(), c.content.end()));
    EXPECT_EQ(file.error, c.error) << c.name;
    // Stops the test on a size mismatch, so the loop below cannot index past the shorter list.
    ASSERT_EQ(file.values.size(), c.values.size()) << c.name;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        EXPECT_EQ(bitsOf(file.values[i]), bitsOf(c.values[i])) << c.name << ": value " << i;
    }
}

const std::vector<float> kThree{0.5F, -1.0F, 0.25F};
// The fourth value is the single zero that blank lines or blanks after the last number produce,
// however many there are.
const std::vector<float> kThreeAndZero{0.5F, -1.0F, 0.25F, 0.0F};
// The text the operator reads in the error box, spelled out so that the rows pin it.
const std::string kBad = "Invalid numeric input";

// A zero is added only when something blank stands between the last number's line and the end of
// the file. Ctrl-Z counts as that end: straight after a number it hides the empty lines behind it,
// while "0.5\n\n\x1A" still has its empty line and gives 0.5 and 0. Tokens are cut at 64
// characters before they are parsed: "0.", 61 zeros and "5" just fit and underflow to 0, a 65th
// character "x" does no harm, and an "E5" behind 64 characters is lost, leaving 1.0 instead of
// 100000.
INSTANTIATE_TEST_SUITE_P(
    Contents, FileTable,
    ::testing::Values(
        FileCase{"CrLf", "0.5\r\n-1\r\n2.5E-1\r\n", kThree, ""},
        FileCase{"LfOnly", "0.5\n-1\n2.5E-1\n", kThree, ""},
        FileCase{"CrOnly", "0.5\r-1\r2.5E-1\r", kThree, ""},
        FileCase{"NoFinalLineEnd", "0.5\r\n-1\r\n2.5E-1", kThree, ""},
        FileCase{"TrailingEmptyLineCrLf", "0.5\r\n-1\r\n2.5E-1\r\n\r\n", kThreeAndZero, ""},
        FileCase{"TrailingEmptyLineLf", "0.5\n-1\n2.5E-1\n\n", kThreeAndZero, ""},
        FileCase{"TrailingBlanks", "0.5\n-1\n2.5E-1\n   ", kThreeAndZero, ""},
        FileCase{"SeveralTrailingEmptyLinesGiveOneZero", "0.5\n-1\n2.5E-1\n\n\n\n", kThreeAndZero, ""},
        FileCase{"EmptyLinesBetweenAreSkipped", "0.5\n\n\r\n-1\n  \n2.5E-1\n", kThree, ""},
        FileCase{"LeadingBlanksAndTabs", "  0.5\n\t-1\n 2.5E-1\n", kThree, ""},
        FileCase{"RestOfLineIgnored", "0.5 first\n-1\tx y z\n2.5E-1 ;comment\x01 tail\n", kThree, ""},
        FileCase{"OnlyFirstTokenCounts", "0.5 0.75\n-1 junk\n2.5E-1 9\n", kThree, ""},
        FileCase{"DeleteDoesNotEndAToken", "0.5\x01junk\n-1\x1Fjunk\n2.5E-1\x7Fjunk\n", {}, kBad},
        FileCase{"CtrlZEndsTheFile", "0.5\n-1\n2.5E-1\n\x1A" "garbage\n", kThree, ""},
        FileCase{"CtrlZRightAfterTheNumber", "0.5\n-1\n2.5E-1\x1A\n\n", kThree, ""},
        FileCase{"CtrlZAfterAnEmptyLine", "0.5\n\n\x1A", {0.5F, 0.0F}, ""},
        FileCase{"Empty", "", {}, ""},
        FileCase{"OnlyCtrlZ", "\x1A", {}, ""},
        FileCase{"OnlyALineEnd", "\n", {0.0F}, ""},
        FileCase{"BadFirstLine", "x\n-1\n", {}, kBad},
        FileCase{"BadAfterGoodValues", "0.5\n-1\nbad\n", {}, kBad},
        FileCase{"NumberTooLongForASingle", "0.5\n1e40\n", {}, kBad},
        FileCase{"SixtyFourCharacters", "0." + std::string(61, '0') + "5\n", {0.0F}, ""},
        FileCase{"OnlyTheFirstSixtyFourCharactersCount", std::string(64, '0') + "x\n1\n", {0.0F, 1.0F}, ""},
        FileCase{"ExponentBeyondSixtyFourIsCutOff", "1." + std::string(62, '0') + "E5\n", {1.0F}, ""}),
    test::CaseName{});

// The counterpart of the DeleteDoesNotEndAToken row: the first two lines are the same and read
// well here, so it is the 0x7F in that row's third line that makes it fail.
TEST(CoefficientFile, TokenEndingWithAControlCharacterReads) {
    const std::string text = "0.5\x01junk\n-1\x1Fjunk\n2.5E-1\x02\n";
    const CoefficientFile file = parseCoefficientFile(std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_TRUE(file.ok()) << file.error;
    EXPECT_EQ(file.values, kThree);
}

TEST(CoefficientFile, MissingFile) {
    test::FakeFiles files;
    const CoefficientFile file = readCoefficientFile(files, "dez31.inc");
    EXPECT_EQ(file.error, "File not found");
    EXPECT_TRUE(file.values.empty());
}

TEST(CoefficientFile, ReadsByName) {
    test::FakeFiles files;
    files.put("dez62.inc", "1\n");
    const CoefficientFile file = readCoefficientFile(files, "dez62.inc");
    EXPECT_TRUE(file.ok());
    EXPECT_EQ(file.values, std::vector<float>{1.0F});
    // Pins the name passed on unchanged and a single read of the file.
    EXPECT_EQ(files.reads, std::vector<std::string>{"dez62.inc"});
}

}  // namespace
}  // namespace varda
