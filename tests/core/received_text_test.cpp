// The received text window: control codes, line handling and the private-text reflection.
#include <gtest/gtest.h>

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

TEST(Reflection, IsItsOwnInverse) {
    for (int x = 0; x < 256; ++x) {
        ASSERT_EQ(reflect(reflect(static_cast<std::uint8_t>(x))), x) << x;
    }
}

}  // namespace
}  // namespace varda
