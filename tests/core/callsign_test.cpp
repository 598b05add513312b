// Callsigns in received text: the pattern, the word under a double click, the lines that name the own
// call, and taking a call into the group for an OVER.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/Terminal.h"
#include "ground/Callsign.h"
#include "tests/support/CaseName.h"
#include "tests/support/TerminalRig.h"
#include "transmit/Macros.h"

namespace varda {
namespace {

// ---- The pattern ----------------------------------------------------------------------------------

struct PatternCase {
    std::string name;
    std::string word;
    std::string base;  // empty: not a callsign
};
std::ostream& operator<<(std::ostream& os, const PatternCase& c) { return os << c.name; }

class Pattern : public ::testing::TestWithParam<PatternCase> {};

// The two functions have to agree: a word counts as a callsign exactly when a base call can be
// found in it.
TEST_P(Pattern, FindsTheBaseCall) {
    const PatternCase& c = GetParam();
    EXPECT_EQ(isCallsign(c.word), !c.base.empty()) << c.name;
    EXPECT_EQ(baseCall(c.word), c.base) << c.name;
}

// A word may have up to three parts between slashes, and one of them must be a full call. In
// VK2/G4ABC/MM the parts VK2 and MM are not calls, so G4ABC is left; G4ABC/DL1XY holds two calls
// and is refused. The suffix may run to four letters, as in GB2RAFA, while the five of DL1ABCDE
// are too many. PSK31 and RST599 fail, having three letters in front and none after the digits.
INSTANTIATE_TEST_SUITE_P(
    Words, Pattern,
    ::testing::Values(
        PatternCase{"TwoLetterPrefix", "DL1ABC", "DL1ABC"}, PatternCase{"OneLetterPrefix", "K1AB", "K1AB"},
        PatternCase{"DigitLetterPrefix", "9A2XY", "9A2XY"}, PatternCase{"LetterDigitPrefix", "E71A", "E71A"},
        PatternCase{"SimulatedBand", "Q9HD", "Q9HD"}, PatternCase{"FourLetterSuffix", "GB2RAFA", "GB2RAFA"},
        PatternCase{"LowerCase", "g4abc", "G4ABC"}, PatternCase{"PortableAfter", "G4ABC/P", "G4ABC"},
        PatternCase{"PortablePrefix", "VK2/G4ABC", "G4ABC"}, PatternCase{"BothSides", "VK2/G4ABC/MM", "G4ABC"},
        PatternCase{"CallAreaDigit", "W1AW/4", "W1AW"},
        // Negative rows: words, numbers, mode names, reports, broken forms.
        PatternCase{"PlainWord", "HELLO", ""}, PatternCase{"Number", "599", ""}, PatternCase{"ModeName", "PSK31", ""},
        PatternCase{"NoSuffix", "RST599", ""}, PatternCase{"DigitOnlyPrefix", "73", ""},
        PatternCase{"Ordinal", "2nd", ""}, PatternCase{"SuffixTooLong", "DL1ABCDE", ""},
        PatternCase{"ThreeLetterPrefix", "ABC1D", ""}, PatternCase{"TrailingSlash", "G4ABC/", ""},
        PatternCase{"TwoCalls", "G4ABC/DL1XY", ""}, PatternCase{"LongPortablePart", "G4ABC/PORTABLE", ""},
        PatternCase{"FourParts", "A/B/G4ABC/P", ""}, PatternCase{"Empty", "", ""}),
    test::CaseName{});

// ---- The word under the pointer -------------------------------------------------------------------

struct WordCase {
    std::string name;
    std::string line;
    // Counted from 0; it may equal the length of the line, when the pointer is past the last
    // character.
    std::size_t index;
    std::string word;
};
std::ostream& operator<<(std::ostream& os, const WordCase& c) { return os << c.name; }

class WordUnderPointer : public ::testing::TestWithParam<WordCase> {};

// The span runs from begin up to but not including end, so equal ends mean that there is no word.
// begin must stay within the line even then, or substr would throw.
TEST_P(WordUnderPointer, SpansLettersDigitsAndSlashes) {
    const WordCase& c = GetParam();
    const TextSpan span = callsignWordAt(c.line, c.index);
    EXPECT_EQ(c.line.substr(span.begin, span.end - span.begin), c.word) << c.name;
}

// In "cq de Q9HD pse k" index 8 is the H, and the word has to grow from there in both directions.
// The byte 0xE4 is no ASCII letter and ends the word like punctuation does. A space gives an empty
// word, even with words on both sides of it.
INSTANTIATE_TEST_SUITE_P(Lines, WordUnderPointer,
                         ::testing::Values(WordCase{"Middle", "cq de Q9HD pse k", 8, "Q9HD"},
                                           WordCase{"FirstLetter", "Q9HD de DL1ABC", 0, "Q9HD"},
                                           WordCase{"LastLetter", "de VK2/G4ABC/P", 13, "VK2/G4ABC/P"},
                                           WordCase{"Punctuation", "ur call DL1ABC? k", 10, "DL1ABC"},
                                           WordCase{"OnASpace", "de Q9HD", 2, ""},
                                           WordCase{"HighByteEnds", "\xE4Q9HD\xE4", 2, "Q9HD"},
                                           WordCase{"PastTheEnd", "Q9HD", 4, ""}),
                         test::CaseName{});

// ---- Lines that name and call the own station ------------------------------------------------------

struct OwnCallCase {
    std::string name;
    std::string line, myCall;
    bool named;   // the line names the station
    bool called;  // the line calls it: names it outside its own "de" signature
};
std::ostream& operator<<(std::ostream& os, const OwnCallCase& c) { return os << c.name; }

class OwnCall : public ::testing::TestWithParam<OwnCallCase> {};

// In every row that calls the station, the line also names it; the rows that matter most are those
// where it is named but not called.
TEST_P(OwnCall, NamedAndCalled) {
    const OwnCallCase& c = GetParam();
    EXPECT_EQ(lineNamesCall(c.line, c.myCall), c.named) << c.name;
    EXPECT_EQ(lineCallsStation(c.line, c.myCall), c.called) << c.name;
}

// Calls match as whole words, without regard to case or a portable part, and blanks around the own
// call are ignored. A blank own call matches nothing. The signature after "de" covers a run of
// repeated calls, so "de DL1ABC DL1ABC DL1ABC" is not a call to the station. In "CQ DE dl1abc k
// DL1ABC de Q9HD" the k ends that run, and the second DL1ABC counts as being called.
INSTANTIATE_TEST_SUITE_P(
    Lines, OwnCall,
    ::testing::Values(OwnCallCase{"Called", "DL1ABC de Q9HD pse k", "DL1ABC", true, true},
                      OwnCallCase{"LowerCaseInText", "dl1abc de q9hd", "DL1ABC", true, true},
                      OwnCallCase{"PortableInText", "DL1ABC/P DL1ABC/P de Q9HD", "DL1ABC", true, true},
                      OwnCallCase{"Mentioned", "tnx fer the call DL1ABC", " DL1ABC ", true, true},
                      OwnCallCase{"NotYetSetMyCall", "MYCALL de Q9HD", "MYCALL", true, true},
                      OwnCallCase{"OwnCqComingBack", "CQ CQ CQ de DL1ABC DL1ABC DL1ABC pse k", "DL1ABC", true, false},
                      OwnCallCase{"OwnOverComingBack", "Q9HD de DL1ABC/P k", "DL1ABC", true, false},
                      OwnCallCase{"CalledAfterOwnCq", "CQ DE dl1abc k DL1ABC de Q9HD", "DL1ABC", true, true},
                      OwnCallCase{"OtherStation", "Q9HD de Q7XY", "DL1ABC", false, false},
                      OwnCallCase{"InsideALongerWord", "XDL1ABC de Q9HD", "DL1ABC", false, false},
                      OwnCallCase{"ALongerCall", "DL1ABCD de Q9HD", "DL1ABC", false, false},
                      OwnCallCase{"BlankMyCall", "de Q9HD", "  ", false, false}),
    test::CaseName{});

// ---- Taking a call into the group ------------------------------------------------------------------

using Outcome = GroupCalls::Outcome;
using Fields = std::array<std::string, 5>;

struct TakeCase {
    std::string name;
    Fields before;
    std::string word;
    // Shift matters when no field is blank: the call then replaces the first one instead of being
    // refused.
    bool shift;
    Outcome outcome;
    Fields after;
    int beeps;
};
std::ostream& operator<<(std::ostream& os, const TakeCase& c) { return os << c.name; }

class TakeIntoGroup : public ::testing::TestWithParam<TakeCase> {};

// The own call is set before the click, since the outcome depends on it. The loops run over
// kCallFields, so that list must not be longer than the five entries of Fields.
TEST_P(TakeIntoGroup, FillsTheFirstEmptyField) {
    const TakeCase& c = GetParam();
    test::TerminalRig rig;
    rig.form.setText(Ctl::MYCALL, "DL1ABC");
    for (std::size_t i = 0; i < kCallFields.size(); ++i) rig.form.setText(kCallFields[i], c.before[i]);

    EXPECT_EQ(rig.terminal.OUTPUTDblClick(c.word, c.shift), c.outcome) << c.name;

    // All the fields are compared, not just the one filled, so a call written to a second place or
    // a neighbour that was cleared would show.
    for (std::size_t i = 0; i < kCallFields.size(); ++i) {
        EXPECT_EQ(rig.form.text(kCallFields[i]), c.after[i]) << c.name << ": call" << i + 1;
    }
    EXPECT_EQ(rig.form.beeps, c.beeps) << c.name;
    EXPECT_EQ(rig.state().pendingCommand, 0) << c.name << ": taking a call sends nothing";
}

// A field holding a single space counts as empty, and so does an empty string, as the second row
// below shows.
const Fields kFresh{" ", " ", " ", " ", " "};
const Fields kFull{"Q1AA", "Q2BB", "Q3CC", "Q4DD", "Q5EE"};

// The call is stored in upper case with its prefix, as VK2/Q9HD, but compared by its base call:
// Q9HD/P is already in the group when a field holds q9hd, and dl1abc/p is the own station. Shift
// does not get past the check for the own call. A full group without shift is the one case that
// beeps; the other refusals are silent.
INSTANTIATE_TEST_SUITE_P(
    Group, TakeIntoGroup,
    ::testing::Values(
        TakeCase{"IntoCall1OfAFreshGroup", kFresh, "q9hd", false, Outcome::Taken, {"Q9HD", " ", " ", " ", " "}, 0},
        TakeCase{"IntoTheFirstBlankField", {"Q1AA", "", "   ", " ", " "}, "Q9HD", false, Outcome::Taken,
                 {"Q1AA", "Q9HD", "   ", " ", " "}, 0},
        TakeCase{"ShiftStillFillsABlankField", {"Q1AA", " ", " ", " ", " "}, "Q9HD", true, Outcome::Taken,
                 {"Q1AA", "Q9HD", " ", " ", " "}, 0},
        TakeCase{"FullGroupWarns", kFull, "Q9HD", false, Outcome::GroupFull, kFull, 1},
        TakeCase{"FullGroupShiftReplacesCall1", kFull, "VK2/Q9HD", true, Outcome::Taken,
                 {"VK2/Q9HD", "Q2BB", "Q3CC", "Q4DD", "Q5EE"}, 0},
        TakeCase{"OwnCallNeverTaken", kFresh, "dl1abc/p", true, Outcome::OwnCall, kFresh, 0},
        TakeCase{"StationAlreadyInTheGroup", {" ", "q9hd", " ", " ", " "}, "Q9HD/P", false, Outcome::AlreadyInGroup,
                 {" ", "q9hd", " ", " ", " "}, 0},
        TakeCase{"PlainWordIgnored", kFresh, "HELLO", false, Outcome::NotACallsign, kFresh, 0},
        TakeCase{"NumberIgnored", kFull, "599", true, Outcome::NotACallsign, kFull, 0}),
    test::CaseName{});

}  // namespace
}  // namespace varda
