// The board's reader of the terminal's replies on its own, with time as the tests set it: replies
// split over reads, late answers, the callsign's filler byte, and what it refuses.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "protocol/CommandCodes.h"
#include "board/ReplyParser.h"
#include "tests/support/CaseName.h"

namespace varda::board {

using namespace protocol;
namespace {

// The parser takes its times in Micros, so a millisecond is 1000 of them: 5 * ms is 5000, and the
// two seconds added for the closing tick are 2,000,000.
constexpr Micros ms = 1000;

// One step of a script: at `at`, a poll goes out if given, then `bytes` arrive (none: time passes).
struct Step {
    // Counted from the first poll at time 0, not from the step before: steps at 60 ms and 70 ms
    // are 10 ms apart.
    Micros at;
    std::vector<std::uint8_t> bytes;
    std::optional<PollKind> poll = std::nullopt;
};

struct ParserCase {
    std::string name;
    // The poll that is open from time 0, before the first step runs. Further polls come from the
    // steps themselves.
    PollKind poll;
    std::vector<Step> steps;
    std::string expected;  // the replies in order, as "text:97", "cmd:3[5,220]", "nothing"; "error" for each error
};

// Turns a reply into the notation of the expected strings, with every value in decimal: the text
// byte 'a' becomes "text:97", and a payload byte 0x3F shows as 63.
std::string describe(const Reply& r) {
    if (r.kind == Reply::Kind::Nothing) return "nothing";
    if (r.kind == Reply::Kind::Text) return "text:" + std::to_string(r.value);
    std::string s = "cmd:" + std::to_string(r.value);
    // An empty payload leaves the brackets out, so a callsign made of filler alone reads "cmd:20"
    // and not "cmd:20[]".
    if (!r.payload.empty()) {
        s += "[";
        for (std::size_t i = 0; i < r.payload.size(); ++i) s += (i ? "," : "") + std::to_string(r.payload[i]);
        s += "]";
    }
    return s;
}

class ReplyParserScript : public ::testing::TestWithParam<ParserCase> {};

// Replays one script and compares everything the two handlers reported, joined by single spaces in
// the order it came. A reply that is missing, doubled or out of order therefore changes the string
// and fails the row.
TEST_P(ReplyParserScript, ReadsTheReplies) {
    const ParserCase& c = GetParam();
    ReplyParser parser;
    std::string seen;
    auto add = [&](const std::string& item) { seen += (seen.empty() ? "" : " ") + item; };
    parser.onReply = [&](const Reply& r) { add(describe(r)); };
    // The message is ignored, so a row fixes how many errors come and where they fall among the
    // replies, not their wording.
    parser.onError = [&](const std::string&) { add("error"); };
    parser.expect(c.poll, 0);
    for (const Step& step : c.steps) {
        // The order within a step matters. The tick first lets the time that has passed take
        // effect on what is still open, then a new poll may go out, and only then do the bytes
        // arrive. In LateTextBeforeTheNextPollsCommand this puts the second poll at 60 ms ahead of
        // the 'q' at 70 ms, which still has to be credited to the first poll.
        parser.tick(step.at);
        if (step.poll) parser.expect(*step.poll, step.at);
        for (std::uint8_t b : step.bytes) parser.feed(b, step.at);
    }
    // Two quiet seconds after the last step close whatever is still open, so a row need not end
    // with a step for its own timeout. Without this tick
    // SilentTransmitPollLeavesTheNextPollsPayload and its like would depend on the last byte alone
    // to make the parser idle.
    parser.tick(c.steps.back().at + 2'000 * ms);
    EXPECT_EQ(seen, c.expected);
    EXPECT_TRUE(parser.idle()) << "never stuck";
}

// In the rows with a late answer, "nothing" stands first because the silent poll has already been
// reported when its bytes arrive; the answer is then added, not exchanged for it. The rows bracket
// how late that may be: a text byte at 300 ms is taken, one at 1500 ms is an error.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyParserScript,
    ::testing::Values(
        ParserCase{"TextAtATransmitPoll", PollKind::Transmit, {{5 * ms, {'a'}}}, "text:97"},
        ParserCase{"SilenceIsNothing", PollKind::Command, {{50 * ms, {}}}, "nothing"},
        ParserCase{"FrequencySplitOverReads", PollKind::Command, {{5 * ms, {0, cmdSetFreq}}, {8 * ms, {5}}, {9 * ms, {220}}},
                   "cmd:3[5,220]"},
        ParserCase{"CodeAtATransmitPollHasNoPayload", PollKind::Transmit, {{5 * ms, {0, cmdSetFreq}}}, "cmd:3"},
        ParserCase{"LateTextIsStillTaken", PollKind::Transmit, {{60 * ms, {}}, {300 * ms, {'x'}}}, "nothing text:120"},
        // A busy terminal answers the polls waiting in its input together, in the order they came:
        // the late answer comes after the next poll went out and still belongs to the one before.
        ParserCase{"LateTextBeforeTheNextPollsCommand", PollKind::Transmit,
                   {{60 * ms, {}, PollKind::Command}, {70 * ms, {'q', 0, cmdKeepAlive}}}, "nothing text:113 cmd:9"},
        ParserCase{"LateCommandBeforeTheNextPollsText", PollKind::Command,
                   {{60 * ms, {}, PollKind::Transmit}, {70 * ms, {0, cmdKeepAlive, 'q'}}}, "nothing cmd:9 text:113"},
        ParserCase{"ThreePollsAnsweredTogether", PollKind::Transmit,
                   {{60 * ms, {}, PollKind::Command}, {120 * ms, {}, PollKind::Transmit}, {125 * ms, {'q', 0, cmdKeepAlive, '0'}}},
                   "nothing nothing text:113 cmd:9 text:48"},
        ParserCase{"SilentTransmitPollLeavesTheNextPollsPayload", PollKind::Transmit,
                   {{60 * ms, {}, PollKind::Command}, {65 * ms, {0, cmdNfLevel, 100}}}, "nothing cmd:30[100]"},
        ParserCase{"LateTextWhileTheNextPollGetsNothing", PollKind::Transmit,
                   {{60 * ms, {}, PollKind::Command}, {70 * ms, {'q'}}, {200 * ms, {}}}, "nothing text:113 nothing"},
        ParserCase{"CoefficientsEndWhenTheLineFallsQuiet", PollKind::Command,
                   {{5 * ms, {0, cmdRate31, 0x3F, 0, 0, 0}}, {50 * ms, {0xBF, 0x80, 0, 0}}},
                   "cmd:32[63,0,0,0,191,128,0,0]"},
        ParserCase{"CallsignFillerDropped", PollKind::Command, {{5 * ms, {0, cmdCallsign, 'Q', '2', 0, 255}}},
                   "cmd:20[81,50]"},
        ParserCase{"CallsignEmpty", PollKind::Command, {{5 * ms, {0, cmdCallsign, 255, 255}}}, "cmd:20"},
        // Negative rows: each is reported once and the parser is ready for the next poll.
        ParserCase{"VeryLateByteIsAnError", PollKind::Transmit, {{60 * ms, {}}, {1500 * ms, {'x'}}}, "nothing error"},
        ParserCase{"UnknownCode", PollKind::Command, {{5 * ms, {0, 12}}}, "error"},
        ParserCase{"TextAtACommandPoll", PollKind::Command, {{5 * ms, {'a'}}}, "error"},
        ParserCase{"LevelNeverComes", PollKind::Command, {{5 * ms, {0, cmdNfLevel}}, {400 * ms, {}}}, "error"},
        ParserCase{"EscapeAlone", PollKind::Transmit, {{5 * ms, {0}}, {400 * ms, {}}}, "error"},
        ParserCase{"GarbageKeepsResyncingUntilQuiet", PollKind::Command,
                   {{5 * ms, {'a'}}, {60 * ms, {'b'}}, {120 * ms, {'c'}}, {180 * ms, {}}}, "error"},
        ParserCase{"EndlessCoefficientsEndAtTheLimit", PollKind::Command,
                   {{5 * ms, {0, cmdRate31}}, {6 * ms, std::vector<std::uint8_t>(2 * kMaxCoefficientBytes, 0x3F)}},
                   "error"}),
    varda::test::CaseName{});

// Follows idle() through one frequency reply: false from the moment the poll goes out, still false
// after the code, and true with the second payload byte, without a further tick.
TEST(ReplyParser, NoPollGoesOutWhileAReplyIsOpen) {
    ReplyParser parser;
    parser.expect(PollKind::Command, 0);
    EXPECT_FALSE(parser.idle());
    parser.feed(0, 5 * ms);
    parser.feed(cmdSetFreq, 5 * ms);
    // The code came at 5 ms, so 55 ms pass here without a byte. A pause of that length must not
    // end a reply whose payload length is fixed and not yet reached.
    parser.tick(60 * ms);
    EXPECT_FALSE(parser.idle()) << "the frequency bytes are still awaited";
    parser.feed(1, 61 * ms);
    parser.feed(2, 61 * ms);
    EXPECT_TRUE(parser.idle());
}

// Two states are told apart here: while bytes are being dropped after an error the parser is not
// idle, yet it is ready for a poll. A sender that waited for idle() alone would be held up by a
// line that keeps delivering garbage.
TEST(ReplyParser, APollEndsTheDropAndAWholeReplyRearmsTheReport) {
    ReplyParser parser;
    std::string seen;
    parser.onReply = [&](const Reply& r) { seen += describe(r) + " "; };
    parser.onError = [&](const std::string&) { seen += "error "; };
    parser.expect(PollKind::Command, 0);
    parser.feed('a', 5 * ms);
    parser.feed('b', 6 * ms);
    EXPECT_FALSE(parser.idle()) << "the line has not fallen quiet";
    EXPECT_TRUE(parser.readyForPoll());
    parser.expect(PollKind::Command, 10 * ms);
    // The first two bytes form a whole reply, which makes the next error reportable again. So 'c'
    // gives the second "error", and 'd' is dropped silently just as 'b' was after 'a'.
    for (std::uint8_t b : std::vector<std::uint8_t>{0, cmdTuneUp, 'c', 'd'}) parser.feed(b, 12 * ms);
    EXPECT_EQ(seen, "error cmd:" + std::to_string(cmdTuneUp) + " error ");
}

}  // namespace
}  // namespace varda::board
