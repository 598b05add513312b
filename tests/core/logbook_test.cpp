// The log in memory: worked before by call, band and mode; the duplicate rule of imports; when a
// contact began, from the text; the contact the dialog opens with.
#include <gtest/gtest.h>

#include "logbook/ContactWatcher.h"
#include "logbook/Logbook.h"
#include "logbook/QsoDraft.h"
#include "tests/support/CaseName.h"

namespace varda {
namespace {

// Checks the log in memory, the watcher that dates contacts from the shown text, and the draft
// built from both the watcher and the terminal's values. contact() makes the records for the log
// tests: one minute long, on 20m in PSK31 unless told otherwise. The watcher tests set a
// hand-driven clock and then pass text through show(), so the order of those two steps decides
// which time a line gets. The draft test uses the same pair to give a call a known start before
// draftQso looks it up.
Qso contact(std::string call, std::int64_t start, std::string band = "20m", std::string submode = "PSK31") {
    Qso q;
    q.call = std::move(call);
    q.start = start;
    q.end = start + 60;
    q.band = std::move(band);
    q.submode = std::move(submode);
    return q;
}

TEST(Logbook, WorkedBeforeIsPerCallBandAndMode) {
    Logbook log;
    log.add(contact("DL1ABC", 1000));
    log.add(contact("DL1ABC", 90000));
    log.add(contact("G4ABC", 1000, "40m", "QPSK31"));
    // Two contacts count as two. Call, band and mode are compared without regard to case but as a
    // whole, so G4AB does not match G4ABC.
    EXPECT_EQ(log.workedBefore("DL1ABC", "20m", "PSK31"), 2u);
    EXPECT_EQ(log.workedBefore("dl1abc", "20M", "psk31"), 2u);
    EXPECT_EQ(log.workedBefore("DL1ABC", "40m", "PSK31"), 0u);
    EXPECT_EQ(log.workedBefore("DL1ABC", "20m", "PSK63"), 0u);
    EXPECT_EQ(log.workedBefore("G4ABC", "40m", "QPSK31"), 1u);
    EXPECT_EQ(log.workedBefore("G4AB", "40m", "QPSK31"), 0u);

    // Takes out the first DL1ABC record by its index; the counts must follow for that call and
    // stay right for the record that moved up.
    log.remove(0);
    EXPECT_EQ(log.workedBefore("DL1ABC", "20m", "PSK31"), 1u);
    EXPECT_EQ(log.workedBefore("G4ABC", "40m", "QPSK31"), 1u);
    log.remove(5);  // no such record: nothing happens
    EXPECT_EQ(log.size(), 2u);
}

// With no submode the contact is counted under the mode PSK, and a search for PSK31 does not find
// it.
TEST(Logbook, ModeWithoutSubmodeIsItsOwnMode) {
    Logbook log;
    log.add(contact("K1AB", 0, "20m", ""));
    EXPECT_EQ(log.workedBefore("K1AB", "20m", "PSK"), 1u);
    EXPECT_EQ(log.workedBefore("K1AB", "20m", "PSK31"), 0u);
}

struct DuplicateCase {
    std::string name;
    Qso incoming;
    bool duplicate;
};
std::ostream& operator<<(std::ostream& os, const DuplicateCase& c) { return os << c.name; }
class Duplicates : public ::testing::TestWithParam<DuplicateCase> {};

// The log holds one contact starting at 10'000. A start up to and including 120 seconds away on
// either side is a duplicate if call, band and mode agree: 9'880 and 10'120 are, 10'121 is not.
TEST_P(Duplicates, FollowTheTwoMinuteRule) {
    Logbook log;
    log.add(contact("DL1ABC", 10'000));
    const MergeResult merged = log.merge({GetParam().incoming});
    EXPECT_EQ(merged.duplicates, GetParam().duplicate ? 1u : 0u) << GetParam().name;
    EXPECT_EQ(merged.added.size(), GetParam().duplicate ? 0u : 1u) << GetParam().name;
    EXPECT_EQ(log.size(), GetParam().duplicate ? 1u : 2u) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Imports, Duplicates,
    ::testing::Values(DuplicateCase{"SameStart", contact("DL1ABC", 10'000), true},
                      DuplicateCase{"TwoMinutesLater", contact("DL1ABC", 10'120), true},
                      DuplicateCase{"TwoMinutesEarlier", contact("DL1ABC", 9'880), true},
                      DuplicateCase{"JustOverTwoMinutes", contact("DL1ABC", 10'121), false},
                      DuplicateCase{"CaseBlindCall", contact("dl1abc", 10'030), true},
                      DuplicateCase{"OtherBand", contact("DL1ABC", 10'000, "40m"), false},
                      DuplicateCase{"OtherMode", contact("DL1ABC", 10'000, "20m", "QPSK31"), false},
                      DuplicateCase{"OtherCall", contact("DL1ABD", 10'000), false}),
    test::CaseName());

TEST(Logbook, ImportHoldingTheSameContactTwiceAddsItOnce) {
    Logbook log;
    // The second start is 30 seconds after the first, which this same import has just added, so
    // merge must compare with its own additions too. 5000 lies far outside the two minutes.
    const MergeResult merged = log.merge({contact("K1AB", 500), contact("K1AB", 530), contact("K1AB", 5000)});
    EXPECT_EQ(merged.added.size(), 2u);
    EXPECT_EQ(merged.duplicates, 1u);
}

// ---- When a contact began -------------------------------------------------------------------------

class StepClock final : public Clock {
public:
    // Stands still until a test assigns it, so all text shown between two assignments carries the
    // same time.
    std::int64_t now = 0;
    std::int64_t utcSeconds() const override { return now; }
};

// Plays text into the watcher one character at a time, with '\r' as the end of a line and '\b' as
// a backspace.
void show(ContactWatcher& watcher, const std::string& text) {
    for (const char c : text) {
        if (c == '\r') {
            watcher.textShown({TextChange::NewLine, 0});
        } else if (c == '\b') {
            watcher.textShown({TextChange::Backspace, 0});
        } else {
            watcher.textShown({TextChange::Append, static_cast<std::uint8_t>(c)});
        }
    }
}

TEST(ContactWatcher, ContactBeginsWithTheFirstLineNamingTheCall) {
    StepClock clock;
    ContactWatcher watcher(clock);
    clock.now = 100;
    show(watcher, "CQ CQ de Q9HD ");
    // The line is still open, so the text at 110 belongs to the line that began at 100.
    clock.now = 110;
    show(watcher, "Q9HD pse k\r");
    clock.now = 200;
    show(watcher, "Q9HD de DL1ABC/P DL1ABC/P k\r");
    EXPECT_EQ(watcher.contactStart("Q9HD"), 100);  // the line began at 100
    // The text names DL1ABC/P, yet the call is found with and without the suffix, in either case.
    EXPECT_EQ(watcher.contactStart("DL1ABC"), 200);
    EXPECT_EQ(watcher.contactStart("dl1abc/p"), 200);
    EXPECT_FALSE(watcher.contactStart("K1AB"));

    // Named again within the gap: the same contact. After a long silence: a new one.
    clock.now = 200 + kContactGapSeconds;
    show(watcher, "DL1ABC\r");
    EXPECT_EQ(watcher.contactStart("DL1ABC"), 200);
    // The gap runs from the last naming, not from the start. The call was last named at 200 + gap,
    // so this is gap + 1 seconds of silence, one more than the same contact allows.
    clock.now = 201 + 2 * kContactGapSeconds;
    show(watcher, "DL1ABC\r");
    EXPECT_EQ(watcher.contactStart("DL1ABC"), 201 + 2 * kContactGapSeconds);

    // Logging a contact forgets its start, so the call must be named again to get a new one.
    watcher.contactLogged("DL1ABC");
    EXPECT_FALSE(watcher.contactStart("DL1ABC"));
}

TEST(ContactWatcher, WordCountsOnceCompleteAndAfterItsBackspaces) {
    StepClock clock;
    ContactWatcher watcher(clock);
    show(watcher, "G4AB");
    EXPECT_FALSE(watcher.contactStart("G4AB"));  // may yet become G4ABC
    show(watcher, "C ");
    // The clock stays at 0 here, so the start is 0; the check asks whether there is a start at
    // all, not whether it is nonzero.
    EXPECT_TRUE(watcher.contactStart("G4ABC"));
    EXPECT_FALSE(watcher.contactStart("G4AB"));
    // The backspace takes the X away before the space completes the word, so only K1AB is noted.
    show(watcher, "K1ABX\b ");
    EXPECT_TRUE(watcher.contactStart("K1AB"));
    EXPECT_FALSE(watcher.contactStart("K1ABX"));
    show(watcher, "HELLO 599 " + std::string(100, 'A') + " ");
    EXPECT_FALSE(watcher.contactStart("HELLO"));
}

TEST(ContactWatcher, ModeFromTheStatusFlags) {
    StepClock clock;
    ContactWatcher watcher(clock);
    watcher.statusApplied(0x40);
    EXPECT_TRUE(watcher.qpsk());
    watcher.statusApplied(0x08);
    EXPECT_FALSE(watcher.qpsk());
}

// ---- The dialog's first contact -------------------------------------------------------------------

TEST(QsoDraft, PrefillsFromWhatTheTerminalKnows) {
    StepClock clock;
    ContactWatcher watcher(clock);
    clock.now = 5000;
    show(watcher, "dl1abc de Q0OPR\r");

    DraftInputs in;
    // Blank entries are skipped and the first filled one is trimmed and put in capitals. It wins
    // over the last taken call.
    in.groupCalls = {"     ", " dl1abc ", "K1AB", "", ""};
    in.lastTakenCall = "G4ABC";
    in.myCall = "q0opr ";
    in.qpsk = true;
    in.rateScale = 2.0;
    in.audioHz = 1500;
    in.radio = {14'070'000, true};
    in.now = 5400;
    Qso q = draftQso(in, watcher);
    EXPECT_EQ(q.call, "DL1ABC");
    EXPECT_EQ(q.start, 5000);
    EXPECT_EQ(q.end, 5400);
    EXPECT_EQ(q.mode, "PSK");
    EXPECT_EQ(q.submode, "QPSK63");
    EXPECT_EQ(q.comment, "");
    // The audio tone is added to the dial frequency when the radio's flag is true, 14'070'000 +
    // 1500, and subtracted when it is false, as below: 7'040'000 - 1500 = 7'038'500.
    EXPECT_EQ(q.frequencyHz, 14'071'500);
    EXPECT_EQ(q.band, "20m");
    EXPECT_EQ(q.myCall, "Q0OPR");
    EXPECT_EQ(q.rstSent, "599");
    EXPECT_EQ(q.rstReceived, "599");

    // No group call: the last one taken from the text, never named, so it starts now. LSB and an odd rate.
    in.groupCalls = {};
    in.radio = {7'040'000, false};
    in.rateScale = 0.5;
    in.qpsk = false;
    q = draftQso(in, watcher);
    EXPECT_EQ(q.call, "G4ABC");
    EXPECT_EQ(q.start, 5400);
    EXPECT_EQ(q.frequencyHz, 7'038'500);
    EXPECT_EQ(q.band, "40m");
    EXPECT_EQ(q.submode, "");
    // 31.25 baud times 0.5 is 15.625. No submode is given for this rate, so the comment carries
    // modulation and speed.
    EXPECT_EQ(q.comment, "BPSK 15.625 baud");

    // No dial frequency known: no frequency and no band.
    in.radio = {0, true};
    q = draftQso(in, watcher);
    // Zero means unknown, so the 1500 Hz tone must not be added to it.
    EXPECT_EQ(q.frequencyHz, 0);
    EXPECT_EQ(q.band, "");
}

}  // namespace
}  // namespace varda
