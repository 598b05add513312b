// The received text window: control codes, line handling and the private-text reflection.
#include <gtest/gtest.h>

#include <utility>

#include "tests/support/CaseName.h"

#include "display/ReceivedText.h"
#include "tests/support/Fakes.h"

namespace varda {
namespace {

struct TextCase {
    std::string name;
    bool invert;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) { return os << c.name; }

class ReceivedTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReceivedTextTable, ShowsLines) {
    test::Rig rig;
    rig.state.invertText = GetParam().invert;
    ReceivedText text(rig.ctx);
    for (std::uint8_t b : GetParam().bytes) text.receiveTextByte(b);
    EXPECT_EQ(rig.form.lines, GetParam().lines) << GetParam().name;
}

constexpr std::uint8_t K = kReflectionConstant;

INSTANTIATE_TEST_SUITE_P(
    Bytes, ReceivedTextTable,
    ::testing::Values(
        TextCase{"BackspaceThenCarriageReturn", false, {'A', 'B', 8, 'C', 13}, {"AC", ""}},
        TextCase{"BackspaceNeverRemovesALineBreak", false, {'X', 'Y', 13, 8, 8}, {"XY", ""}},
        TextCase{"CrLfIsOneBreak", false, {'a', 13, 10, 'b'}, {"a", "b"}},
        TextCase{"LfCrIsOneBreak", false, {'a', 10, 13, 'b'}, {"a", "b"}},
        TextCase{"TwoCrLeaveAnEmptyLine", false, {'a', 13, 13, 'b'}, {"a", "", "b"}},
        TextCase{"HelloWorld", false, {'H', 'E', 'L', 'L', 'O', 13, 'W', 'O', 'R', 'L', 'D'}, {"HELLO", "WORLD"}},
        TextCase{"HighBytesPassUnchanged", false, {0xE4, 0x80, 0xFF}, {"\xE4\x80\xFF"}},
        TextCase{"ReflectedCarriageReturnStartsALine", true, {'a' ^ 0, static_cast<std::uint8_t>(K - 13), 'b'},
                 {std::string(1, static_cast<char>(K - 'a')), std::string(1, static_cast<char>(K - 'b'))}},
        TextCase{"ReceivedCrShownAsReflectedCharacter", true, {13}, {std::string(1, static_cast<char>(K - 13))}},
        TextCase{"ReflectedZeroAddsNothing", true, {K, static_cast<std::uint8_t>(K - 'q')}, {"q"}},
        TextCase{"ReflectedBackspace", true, {static_cast<std::uint8_t>(K - 'x'), static_cast<std::uint8_t>(K - 8)}, {""}}),
    test::CaseName{});

// Both stations of a private conversation must reflect alike, so the codes on the line are fixed: a
// reflection with another constant, or one that flips only the top bit, would pass a round trip too.
TEST(Reflection, PrintableTextGoesOutAsTheHighHalf) {
    const std::pair<std::uint8_t, std::uint8_t> onTheLine[] = {{'A', 0xBE}, {'z', 0x85}, {13, 0xF2}, {0, 0xFF}, {0xFF, 0}};
    for (const auto& [typed, sent] : onTheLine) EXPECT_EQ(reflect(typed), sent) << int{typed};
    // No ASCII character becomes a zero (the escape) or a control code.
    for (int x = 1; x < 128; ++x) {
        const int r = reflect(static_cast<std::uint8_t>(x));
        ASSERT_TRUE(r >= 128 && r <= 254) << x << " becomes " << r;
    }
}

}  // namespace
}  // namespace varda
