// The settings file reader: what each of the six lines reads as, where a malformed number stops the
// reading, and the line-end, blank-line, Ctrl-Z and short-file rules.
#include <gtest/gtest.h>

#include "app/SettingsReader.h"
#include "tests/support/CaseName.h"

namespace varda {
namespace {

// What the start-up takes from the file, read in its order and stopping at the first bad number.
struct Read {
    std::int32_t port = 0;
    std::string call;
    std::int32_t level = 0, dB = 0, view = 0;
    bool marker = false;
    // Counts lines as the start-up expects them, not as they stand in the file: a skipped blank
    // line does not move it.
    int badLine = 0;  // the line whose number was malformed; 0 when all read
    friend bool operator==(const Read&, const Read&) = default;
};

std::ostream& operator<<(std::ostream& os, const Read& r) {
    return os << "{port " << r.port << ", call '" << r.call << "', level " << r.level << ", dB " << r.dB << ", view "
              << r.view << ", marker " << r.marker << ", bad line " << r.badLine << "}";
}

Read readAll(std::string_view content) {
    SettingsReader settings(std::vector<std::uint8_t>(content.begin(), content.end()));
    Read r;
    auto number = [&](std::int32_t& into, int line) {
        const std::optional<std::int32_t> n = settings.readNumber();
        // A malformed number is stored as 0 and its line noted; the result tells the caller
        // whether to go on.
        if (!n) r.badLine = line;
        into = n.value_or(0);
        return n.has_value();
    };
    if (!number(r.port, 1)) return r;
    r.call = settings.readText();
    // The || stops at the first failure, so no later number is taken from the file and badLine
    // keeps the first bad line.
    if (!number(r.level, 3) || !number(r.dB, 4) || !number(r.view, 5)) return r;
    // The end is tested before the marker is read, so a file of five lines simply has no marker.
    r.marker = !settings.atEnd() && settings.readMarker();
    return r;
}

struct FileCase {
    std::string name;
    std::string content;
    Read expected;
};

std::ostream& operator<<(std::ostream& os, const FileCase& c) { return os << c.name; }

class SettingsTable : public ::testing::TestWithParam<FileCase> {};

TEST_P(SettingsTable, ReadsLineByLine) {
    EXPECT_EQ(readAll(GetParam().content), GetParam().expected) << GetParam().name;
}

// The values in the order of Read: port, callsign, level, dB, view, marker, bad line. Rows whose
// odd layout must make no difference share it.
const Read kFive{3, "dl1abc", 400, 30, 1, false, 0};

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsTable,
    ::testing::Values(
        FileCase{"FiveLinesCrLf", "3\r\ndl1abc\r\n400\r\n30\r\n1\r\n", kFive},
        FileCase{"FiveLinesLf", "3\ndl1abc\n400\n30\n1\n", kFive},
        FileCase{"FiveLinesCr", "3\rdl1abc\r400\r30\r1\r", kFive},
        FileCase{"NoLineEndAtTheEnd", "3\r\ndl1abc\r\n400\r\n30\r\n1", kFive},
        FileCase{"CommentAfterNumber", "1 the port; COM 1\r\ndl1abc\r\n400\r\n30\r\n1\r\n",
                 {1, "dl1abc", 400, 30, 1, false, 0}},
        FileCase{"TabsAndBlanksBeforeNumbers", "\t 3\r\ndl1abc\r\n  400\r\n30\r\n\t1\r\n", kFive},
        FileCase{"CallsignTakenWholeWithBlanks", "3\r\n dl1abc /p \r\n400\r\n30\r\n1\r\n",
                 {3, " dl1abc /p ", 400, 30, 1, false, 0}},
        FileCase{"BlankLineAfterPortIsTheCallsign", "3\r\n\r\ndl1abc\r\n400\r\n30\r\n1\r\n", {3, "", 0, 0, 0, false, 3}},
        FileCase{"BlankLineAfterPortShiftsNumbers", "3\r\n\r\n400\r\n30\r\n1\r\n", {3, "", 400, 30, 1, false, 0}},
        FileCase{"BlankLineBeforeLine4IsSkipped", "3\r\ndl1abc\r\n400\r\n\r\n30\r\n1\r\n", kFive},
        FileCase{"LettersInLine3", "3\r\ndl1abc\r\nloud\r\n30\r\n1\r\n", {3, "dl1abc", 0, 0, 0, false, 3}},
        FileCase{"DigitsThenLetters", "3x\r\n", {0, "", 0, 0, 0, false, 1}},
        FileCase{"SignAlone", "3\r\ndl1abc\r\n-\r\n", {3, "dl1abc", 0, 0, 0, false, 3}},
        FileCase{"Signs", "+3\r\ndl1abc\r\n-8\r\n+30\r\n1\r\n", {3, "dl1abc", -8, 30, 1, false, 0}},
        FileCase{"DecimalPointIsNoWholeNumber", "3\r\ndl1abc\r\n400\r\n2.5\r\n1\r\n", {3, "dl1abc", 400, 0, 0, false, 4}},
        FileCase{"BeyondThirtyTwoBits", "2147483648\r\n", {0, "", 0, 0, 0, false, 1}},
        FileCase{"LowestThirtyTwoBitNumber", "-2147483648\r\n", {-2147483648, "", 0, 0, 0, false, 0}},
        FileCase{"ThirtyTwoCharactersTaken", "00000000000000000000000000000003" "7\r\ndl1abc\r\n400\r\n30\r\n1\r\n", kFive},
        FileCase{"MarkerOnLine6", "3\r\ndl1abc\r\n400\r\n30\r\n1\r\n*\r\n", {3, "dl1abc", 400, 30, 1, true, 0}},
        FileCase{"MarkerFollowedByText", "3\r\ndl1abc\r\n400\r\n30\r\n1\r\n*qpsk8\r\nmore\r\n",
                 {3, "dl1abc", 400, 30, 1, true, 0}},
        FileCase{"MarkerAfterABlank", "3\r\ndl1abc\r\n400\r\n30\r\n1\r\n *\r\n", kFive},
        FileCase{"MarkerOnLine7", "3\r\ndl1abc\r\n400\r\n30\r\n1\r\n\r\n*\r\n", kFive},
        FileCase{"OtherCharacterOnLine6", "3\r\ndl1abc\r\n400\r\n30\r\n1\r\n#\r\n", kFive},
        FileCase{"CtrlZAfterLine5", "3\r\ndl1abc\r\n400\r\n30\r\n1\r\n\x1a*\r\n", kFive},
        FileCase{"CtrlZInsideTheCallsign", "3\r\ndl1\x1a" "abc\r\n400\r\n", {3, "dl1", 0, 0, 0, false, 0}},
        FileCase{"ShortFile", "4\r\n", {4, "", 0, 0, 0, false, 0}},
        FileCase{"EmptyFile", "", {0, "", 0, 0, 0, false, 0}},
        FileCase{"OnlyBlankLines", "\r\n\r\n\r\n", {0, "", 0, 0, 0, false, 0}}),
    test::CaseName{});

}  // namespace
}  // namespace varda
