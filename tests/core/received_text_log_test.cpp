// The received-text log, driven through the whole receive path: lines stamped with their UTC time, the
// current line held until it ends, markers at the board's switches to transmit and back and where the
// tuning changed, one file per UTC day, and a file that cannot be written.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "display/ReceivedTextLog.h"
#include "tests/support/CaseName.h"
#include "tests/support/TerminalRig.h"

namespace varda {
namespace {

constexpr std::int64_t k2026_12_16_140307 = 1797429787;
constexpr std::int64_t k2026_12_16_235958 = 1797465598;

class FakeClock final : public Clock {
public:
    std::int64_t utcSeconds() const override { return now; }
    std::int64_t now = k2026_12_16_140307;
};

// Files by name, each a list of lines. Fails every append from the `failFrom`-th on (counting from 1).
class FakeLogSink final : public LogSink {
public:
    bool appendLine(const std::string& name, std::string_view line) override {
        ++appends;
        if (failFrom > 0 && appends >= failFrom) return false;
        files[name].emplace_back(line);
        return true;
    }
    std::string error() const override { return "log-2026-12-16.txt: No space left on device"; }

    std::map<std::string, std::vector<std::string>> files;
    int appends = 0;
    int failFrom = 0;
};

std::vector<std::uint8_t> text(std::string_view s) { return {s.begin(), s.end()}; }

// A status frame reporting `hz` and the flags.
std::vector<std::uint8_t> status(int hz, std::uint8_t flags = 0) {
    const auto [hi, lo] = statusFrequencyBytes(hz);
    return {0x00, kStatusFrame, hi, lo, flags};
}

const std::vector<std::uint8_t> kPollForCommand{0x00, kCommandPoll};

struct LogRig : test::TerminalRig {
    FakeClock clock;
    FakeLogSink sink;
    ReceivedTextLog log{state(), form, clock, sink};
    int failures = 0;

    LogRig() {
        terminal.watch(log);
        log.onFailure([this] { ++failures; });
        log.start();
    }
    ~LogRig() { terminal.unwatch(log); }

    const std::vector<std::string>& day(const std::string& date) { return sink.files["log-" + date + ".txt"]; }
};

const std::string kStamp = "2026-12-16 14:03:07Z  ";

TEST(ReceivedTextLog, WritesEachLineWhenItEndsWithItsStartTimeAndBackspacesApplied) {
    LogRig rig;
    rig.receive(status(1000));
    rig.receive(text("CQ de Q9HX"));
    rig.clock.now += 5;
    rig.receive(text("\bD\r\n\r"));  // a backspace, the call mended, then an empty line
    rig.receive(text("pse k"));

    EXPECT_EQ(rig.day("2026-12-16"), (std::vector<std::string>{kStamp + "-- 1000 Hz BPSK31 --", kStamp + "CQ de Q9HD"}))
        << "the empty line is not written, the current one is held";
    EXPECT_EQ(rig.form.lines, (std::vector<std::string>{"CQ de Q9HD", "", "pse k"})) << "the window is unchanged";

    rig.log.stop();
    EXPECT_EQ(rig.day("2026-12-16").back(), "2026-12-16 14:03:12Z  pse k") << "stopping writes the held line";
}

TEST(ReceivedTextLog, WritesTheCharactersTheWindowShows) {
    LogRig rig;
    rig.state().invertText = true;
    // Reflected: a carriage return ends the line, the high bytes are the letters shown.
    rig.receive({reflect('a'), 0xE4, reflect(13)});
    rig.receive({reflect(8)});  // a backspace on the new, empty line removes nothing

    EXPECT_EQ(rig.day("2026-12-16"), (std::vector<std::string>{kStamp + "a" + std::string(1, char(reflect(0xE4)))}));
}

TEST(ReceivedTextLog, OneFilePerUtcDayByTheLinesStartTime) {
    LogRig rig;
    rig.clock.now = k2026_12_16_235958;
    rig.receive(text("late"));
    rig.clock.now += 4;  // past midnight
    rig.receive(text(" line\rearly line\r"));

    EXPECT_EQ(rig.day("2026-12-16"), (std::vector<std::string>{"2026-12-16 23:59:58Z  late line"}));
    EXPECT_EQ(rig.day("2026-12-17"), (std::vector<std::string>{"2026-12-17 00:00:02Z  early line"}));
}

TEST(ReceivedTextLog, MarksTheBoardsSwitchesToTransmitAndBackAndLogsTheEcho) {
    LogRig rig;
    rig.receive(status(1000));
    rig.receive(text("Q9HD de "));  // a line still open when the board keys
    rig.receive(status(1000, kStatusOnAir));
    rig.receive(status(1000, kStatusOnAir));  // still on air: no second marker
    rig.receive(text("DL1ABC k\r"));  // the board's echo of what went out
    rig.receive(status(1000));

    EXPECT_EQ(rig.day("2026-12-16"),
              (std::vector<std::string>{kStamp + "-- 1000 Hz BPSK31 --", kStamp + "Q9HD de ", kStamp + "-- TX 1000 Hz BPSK31 --",
                                        kStamp + "DL1ABC k", kStamp + "-- RX --"}));
}

// ---- When the tuning counts as changed -----------------------------------------------------------------

struct TuningCase {
    std::string name;
    bool tuneUp;                                      // F9 after the first line
    std::vector<std::vector<std::uint8_t>> between;  // what arrives after that
    std::string marker;                                // the marker before the second line, "" for none
};
std::ostream& operator<<(std::ostream& os, const TuningCase& c) { return os << c.name; }

class TuningMarkers : public ::testing::TestWithParam<TuningCase> {};

TEST_P(TuningMarkers, AtTheNextTextOnlyWhereTheTuningChanged) {
    const TuningCase& c = GetParam();
    LogRig rig;
    rig.receive(status(1000));
    rig.receive(text("one\r"));
    if (c.tuneUp) rig.terminal.N1Click();
    for (const auto& bytes : c.between) rig.receive(bytes);
    rig.receive(text("two\r"));

    std::vector<std::string> expected{kStamp + "-- 1000 Hz BPSK31 --", kStamp + "one"};
    if (!c.marker.empty()) expected.push_back(kStamp + c.marker);
    expected.push_back(kStamp + "two");
    EXPECT_EQ(rig.day("2026-12-16"), expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TuningMarkers,
    ::testing::Values(
        TuningCase{"AfcDriftWithinASymbolRate", false, {status(1012), status(1020), status(1031)}, ""},
        TuningCase{"DriftBeyondASymbolRate", false, {status(1020), status(1032)}, "-- 1032 Hz BPSK31 --"},
        TuningCase{"DriftThatCameBack", false, {status(1100), status(1003)}, ""},
        TuningCase{"QpskReported", false, {status(1000, kStatusQpsk)}, "-- 1000 Hz QPSK31 --"},
        TuningCase{"TunedAndMovedAFewHertz", true, {kPollForCommand, status(1005)}, "-- 1005 Hz BPSK31 --"},
        TuningCase{"TunedButNotMovedYet", true, {kPollForCommand, status(1000)}, ""}),
    test::CaseName{});

TEST(ReceivedTextLog, OperatorTuningCountsOnceItHasGoneToTheBoard) {
    LogRig rig;
    rig.receive(status(1000));
    rig.receive(text("one\r"));
    rig.terminal.N1Click();  // stored, not yet delivered
    rig.receive(status(1004));
    rig.receive(text("two\r"));
    rig.receive(kPollForCommand);
    rig.receive(status(1008));
    rig.receive(text("three\r"));
    rig.terminal.PSK621Click();  // another symbol rate: another mode name
    rig.receive(text("four\r"));

    EXPECT_EQ(rig.day("2026-12-16"),
              (std::vector<std::string>{kStamp + "-- 1000 Hz BPSK31 --", kStamp + "one", kStamp + "two",
                                        kStamp + "-- 1008 Hz BPSK31 --", kStamp + "three", kStamp + "-- 1008 Hz BPSK62 --",
                                        kStamp + "four"}));
}

// ---- A file that cannot be written ---------------------------------------------------------------------

TEST(ReceivedTextLog, AFailedWriteStopsTheLogWithOneMessageAndTheTerminalGoesOn) {
    LogRig rig;
    rig.sink.failFrom = 2;
    rig.receive(text("first\rsecond\rthird\r"));
    rig.receive(status(1000, kStatusOnAir));
    rig.receive(text("fourth\r"));

    EXPECT_EQ(rig.day("2026-12-16"), (std::vector<std::string>{kStamp + "first"}));
    EXPECT_EQ(rig.sink.appends, 2) << "nothing is tried after the failure";
    ASSERT_EQ(rig.form.errors.size(), 1U);
    EXPECT_NE(rig.form.errors[0].text.find("No space left on device"), std::string::npos) << rig.form.errors[0].text;
    EXPECT_EQ(rig.failures, 1);
    EXPECT_FALSE(rig.log.running());
    EXPECT_EQ(rig.form.lines, (std::vector<std::string>{"first", "second", "third", "fourth", ""}));

    // Switched on again, it writes again.
    rig.sink.failFrom = 0;
    rig.log.start();
    rig.receive(text("fifth\r"));
    EXPECT_EQ(rig.day("2026-12-16").back(), kStamp + "fifth");
}

TEST(ReceivedTextLog, WritesNothingWhileOff) {
    LogRig rig;
    rig.log.stop();
    rig.receive(status(1000));
    rig.receive(text("unseen\r"));
    rig.receive(status(1000, kStatusOnAir));
    EXPECT_EQ(rig.sink.appends, 0);
}

struct StampCase {
    std::string name;
    std::int64_t utcSeconds;
    std::string stamp, file;
};
std::ostream& operator<<(std::ostream& os, const StampCase& c) { return os << c.name; }

class Stamps : public ::testing::TestWithParam<StampCase> {};

TEST_P(Stamps, AreUtc) {
    const StampCase& c = GetParam();
    EXPECT_EQ(ReceivedTextLog::stamp(c.utcSeconds), c.stamp) << c.name;
    EXPECT_EQ(ReceivedTextLog::fileName(c.utcSeconds), c.file) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Times, Stamps,
    ::testing::Values(StampCase{"Epoch", 0, "1970-01-01 00:00:00Z  ", "log-1970-01-01.txt"},
                      StampCase{"Afternoon", k2026_12_16_140307, "2026-12-16 14:03:07Z  ", "log-2026-12-16.txt"},
                      StampCase{"LeapDayLastSecond", 1709251199, "2024-02-29 23:59:59Z  ", "log-2024-02-29.txt"},
                      StampCase{"BeforeTheEpoch", -1, "1969-12-31 23:59:59Z  ", "log-1969-12-31.txt"}),
    test::CaseName{});

}  // namespace
}  // namespace varda
