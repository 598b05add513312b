// The board's side of the line, driven by a scripted terminal: what it sends unasked, what each
// command does to it, and that a reply breaking the grammar costs a log line and never a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>

#include "protocol/CommandCodes.h"
#include "board/Board.h"
#include "board/RateTable.h"
#include "tests/support/CaseName.h"
#include "tests/sim/board_support/ScriptedTerminal.h"

namespace varda::board {

using namespace band;
using namespace modem;
using namespace protocol;
namespace {

using test::ScriptedTerminal;

// The flag bits, the identification byte and the coefficients' byte order are written out here as
// bytes on purpose: an oracle for the line that does not read the protocol's own header.
constexpr std::uint8_t kQpskFlag = 0x40;
// With 0x40, 0x10, 0x08 and the unnamed 0x80, this bit makes up the 0xF8 mask that the first line
// test expects to be clear. The low three bits are left out of every flag check here.
constexpr std::uint8_t kRevFlag = 0x20;
constexpr std::uint8_t kCwIdFlag = 0x10;
constexpr std::uint8_t kDcdFlag = 0x08;

// Builds a whole rate reply: 0, the rate code, then count floats of four bytes each. The values
// rise as 0.01, 0.02, 0.03 and so on, so each position holds a different number and a shifted or
// reordered upload shows in the stored filter. The caller picks the count, which lets a case send
// one coefficient too many.
std::vector<std::uint8_t> coefficientReply(std::uint8_t code, std::size_t count) {
    std::vector<std::uint8_t> bytes{0, code};
    for (std::size_t i = 0; i < count; ++i) {
        const auto bits = std::bit_cast<std::uint32_t>(0.01f * static_cast<float>(i + 1));
        // High byte first: the shifts run 24, 16, 8, 0. For the first value, 0.01f has the bits
        // 0x3C23D70A and goes out as 3C 23 D7 0A. The loop counter has to be signed, since it ends
        // by going below zero.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    return bytes;
}

// Searches every line logged so far for a fragment, so a case depends neither on the full wording
// nor on the line's position. It doesn't show that the line was the only one; cases that need
// silence check for an empty log instead.
bool logMentions(const ScriptedTerminal& term, const std::string& what) {
    return std::any_of(term.log.begin(), term.log.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
}

TEST(BoardLine, IdentifiesItselfThenPollsAndReportsOnSchedule) {
    test::BoardOnBand rig;
    Board& board = rig.board;
    ScriptedTerminal terminal(board);
    board.start();
    terminal.run(2.0);
    ASSERT_FALSE(terminal.identifications.empty());
    // Compares the whole list, so a second identification during the two seconds would fail as
    // well as a wrong value.
    EXPECT_EQ(terminal.identifications, std::vector<std::uint8_t>{7});
    // A status frame every 100 ms, a command poll every 50 ms (none delayed by a reply here).
    EXPECT_NEAR(static_cast<double>(terminal.statuses.size()), 20.0, 1.0);
    // 2.0 s / 50 ms gives 40 polls; the margin of 2 leaves room for where the first and last poll
    // fall in the run.
    EXPECT_NEAR(static_cast<double>(terminal.commandPolls), 40.0, 2.0);
    EXPECT_EQ(terminal.txPolls, 0);
    EXPECT_TRUE(terminal.spectra.empty()) << "no view was asked for";
    const test::StatusFrame& s = terminal.statuses.back();
    EXPECT_EQ(s.hz(), 1000.0);
    EXPECT_EQ(s.flags & 0xF8, 0) << "BPSK, receive, every switch off";
    EXPECT_TRUE(terminal.log.empty());
}

// Uses the wide spectrum view to load the line, and bounds the traffic from both sides: the byte
// total must not exceed what the line can carry, and the spectra must still arrive. Without the
// lower bound, a board that sent almost nothing would pass.
TEST(BoardLine, StaysWithinTheLineRate) {
    test::BoardOnBand rig;
    Board& board = rig.board;
    ScriptedTerminal terminal(board);
    board.start();
    terminal.queueCommand(cmdSpecWide);
    terminal.run(10.0);
    // 115200 baud with ten bits per byte.
    EXPECT_LE(terminal.bytesReceived, 11520L * 10);
    // Eight a second over 10 s would be 80 frames; 70 leaves room for the time before the command
    // is taken and the first frame is ready.
    EXPECT_GE(terminal.spectra.size(), 70u) << "about eight spectra a second";
}

// One row of the command table. The check runs once, after all replies have been taken, and sees
// both the board's own state and what the terminal received, so a row can test the setting, its
// report on the line, or both.
struct CommandCase {
    std::string name;
    std::vector<std::vector<std::uint8_t>> replies;  // one per command poll
    std::function<void(const Board&, const ScriptedTerminal&)> check;
};

class BoardCommand : public ::testing::TestWithParam<CommandCase> {};

// Two seconds give about 40 command polls, while the longest row queues six replies, so the last
// setting also has time to reach a status frame before the check runs.
TEST_P(BoardCommand, ChangesTheBoard) {
    const CommandCase& c = GetParam();
    test::BoardOnBand rig;
    Board& board = rig.board;
    ScriptedTerminal terminal(board);
    board.start();
    for (const auto& reply : c.replies) terminal.queueCommandReply(reply);
    terminal.run(2.0);
    // Both assertions guard the check: with replies still queued it would judge a half-configured
    // board, and with no status frame the calls to statuses.back() would be undefined.
    ASSERT_FALSE(terminal.repliesPending());
    ASSERT_FALSE(terminal.statuses.empty());
    c.check(board, terminal);
}

// Takes the newest frame, because earlier ones may date from before the row's last command was
// applied.
const auto kFlags = [](const ScriptedTerminal& term) { return term.statuses.back().flags; };

// A well-formed reply is 0, the command code, then its operands. Rows about bad or ignored input
// often add cmdTuneUp as a probe: from the initial 1000 Hz, a reading of 1001 proves that the
// board found the start of the next reply and that the earlier one left the frequency alone.
INSTANTIATE_TEST_SUITE_P(
    Codes, BoardCommand,
    ::testing::Values(
        CommandCase{"SetFrequency", {{0, cmdSetFreq, 0x05, 0xDC}},
                    [](const Board& b, const ScriptedTerminal& term) {
                        // The operand is two bytes, high first: 0x05DC = 5 * 256 + 220 = 1500.
                        EXPECT_EQ(b.modem().frequency, 1500.0);
                        EXPECT_EQ(term.statuses.back().hz(), 1500.0);
                    }},
        CommandCase{"SetFrequencyOutOfRangeIsIgnored", {{0, cmdSetFreq, 0xFC, 0x7C}},
                    [](const Board& b, const ScriptedTerminal& term) {
                        // 0xFC7C is 64636 unsigned or -900 as a signed 16-bit number. The
                        // frequency must stay at its initial 1000, not be clamped to a limit.
                        EXPECT_EQ(b.modem().frequency, 1000.0);
                        EXPECT_TRUE(logMentions(term, "outside the working range"));
                    }},
        CommandCase{"TuneSteps", {{0, cmdTuneUp}, {0, cmdTuneUp}, {0, cmdFastUp}, {0, cmdTuneDown}, {0, cmdFastDown}, {0, cmdFastDown}},
                    [](const Board& b, const ScriptedTerminal& term) {
                        // The single steps move 1 Hz and the fast ones 10 Hz, which comes to 991.
                        EXPECT_EQ(b.modem().frequency, 1000.0 + 1 + 1 + 10 - 1 - 10 - 10);
                        EXPECT_EQ(term.statuses.back().hz(), 991.0);
                    }},
        CommandCase{"Qpsk", {{0, cmdQpsk}},
                    [](const Board& b, const ScriptedTerminal& term) {
                        EXPECT_EQ(b.modem().mode, PskMode::Qpsk);
                        EXPECT_TRUE(kFlags(term) & kQpskFlag);
                    }},
        CommandCase{"BpskAfterQpsk", {{0, cmdQpsk}, {0, cmdBpsk}},
                    [](const Board&, const ScriptedTerminal& term) { EXPECT_FALSE(kFlags(term) & kQpskFlag); }},
        CommandCase{"ReverseOn", {{0, cmdRevOn}},
                    [](const Board&, const ScriptedTerminal& term) {
                        EXPECT_TRUE(kFlags(term) & kRevFlag);
                    }},
        CommandCase{"ReverseOff", {{0, cmdRevOn}, {0, cmdRevOff}},
                    [](const Board&, const ScriptedTerminal& term) { EXPECT_FALSE(kFlags(term) & kRevFlag); }},
        CommandCase{"CwIdOn", {{0, cmdCwIdOn}},
                    [](const Board& b, const ScriptedTerminal& term) {
                        EXPECT_TRUE(b.modem().cwId);
                        EXPECT_TRUE(kFlags(term) & kCwIdFlag);
                    }},
        CommandCase{"CwIdOff", {{0, cmdCwIdOn}, {0, cmdCwIdOff}},
                    [](const Board&, const ScriptedTerminal& term) { EXPECT_FALSE(kFlags(term) & kCwIdFlag); }},
        CommandCase{"MonitorForcesDcd", {{0, cmdMonitor}},
                    [](const Board& b, const ScriptedTerminal& term) {
                        // Monitor switches the squelch setting on along with its own; the next row
                        // shows that cmdDcdOn then clears monitor and leaves squelch set.
                        EXPECT_TRUE(b.modem().squelch && b.modem().monitor);
                        EXPECT_TRUE(kFlags(term) & kDcdFlag);
                    }},
        CommandCase{"DcdOnEndsMonitor", {{0, cmdMonitor}, {0, cmdDcdOn}},
                    [](const Board& b, const ScriptedTerminal&) { EXPECT_TRUE(b.modem().squelch && !b.modem().monitor); }},
        CommandCase{"DcdOff", {{0, cmdDcdOn}, {0, cmdDcdOff}},
                    [](const Board& b, const ScriptedTerminal&) { EXPECT_FALSE(b.modem().squelch || b.modem().monitor); }},
        CommandCase{"AfcAndFastLock", {{0, cmdAfcOn}, {0, cmdFastLockOn}},
                    [](const Board& b, const ScriptedTerminal&) { EXPECT_TRUE(b.modem().afc && b.modem().fastLock); }},
        CommandCase{"AfcAndFastLockOff", {{0, cmdAfcOn}, {0, cmdFastLockOn}, {0, cmdAfcOff}, {0, cmdFastLockOff}},
                    [](const Board& b, const ScriptedTerminal&) { EXPECT_FALSE(b.modem().afc || b.modem().fastLock); }},
        CommandCase{"AudioLevel", {{0, cmdNfLevel, 44}},
                    [](const Board& b, const ScriptedTerminal&) { EXPECT_EQ(b.modem().level, 44); }},
        CommandCase{"QpskVariantAndIqAreTakenQuietly", {{0, cmdQpsk9}, {0, cmdIqOn}, {0, cmdTuneUp}},
                    [](const Board& b, const ScriptedTerminal& term) {
                        EXPECT_TRUE(term.log.empty());
                        EXPECT_EQ(b.modem().frequency, 1001.0) << "the board goes on with the next code";
                    }},
        CommandCase{"RrcOffDropsTheUploadedFilter", {coefficientReply(cmdRate31, kTapsPerFile), {0, cmdRrcOff}},
                    [](const Board& b, const ScriptedTerminal&) { EXPECT_FALSE(b.modem().matchedFilterInUse); }},
        CommandCase{"RrcOnTakesItBack", {coefficientReply(cmdRate31, kTapsPerFile), {0, cmdRrcOff}, {0, cmdRrcOn}},
                    [](const Board& b, const ScriptedTerminal&) { EXPECT_TRUE(b.modem().matchedFilterInUse); }},
        CommandCase{"RateWithMatchingCoefficients", {coefficientReply(cmdRate62, kTapsPerFile)},
                    [](const Board& b, const ScriptedTerminal& term) {
                        EXPECT_EQ(b.modem().rateScale, 2.0);
                        // An assertion, not an expectation, because the next lines index the first
                        // entry.
                        ASSERT_EQ(b.modem().coefficients.size(), 1u);
                        EXPECT_EQ(b.modem().coefficients[0].first, cmdRate62);
                        // The last uploaded value is 0.01 times the count, so finding it at the
                        // back shows the upload was kept through to its end and in order.
                        EXPECT_FLOAT_EQ(b.modem().coefficients[0].second.back(), 0.01f * kTapsPerFile);
                        EXPECT_TRUE(term.log.empty());
                    }},
        CommandCase{"RateSharesTheFileOfItsNeighbour", {coefficientReply(cmdRate42, kTapsPerFile)},
                    [](const Board& b, const ScriptedTerminal&) {
                        // The rate scale is that of the requested rate, but the coefficients are
                        // filed under the code for rate 31. Code that looks up a filter by the
                        // requested rate code would miss it.
                        EXPECT_EQ(b.modem().rateScale, 1.43);
                        ASSERT_EQ(b.modem().coefficients.size(), 1u);
                        EXPECT_EQ(b.modem().coefficients[0].first, cmdRate31) << "the filter of the rate below";
                    }},
        CommandCase{"RateWithWrongCoefficientCountIsLogged", {coefficientReply(cmdRate124, kTapsPerFile + 1)},
                    [](const Board& b, const ScriptedTerminal& term) {
                        // The rate change and the upload are judged separately: one surplus
                        // coefficient rejects the whole filter, leaving nothing stored, yet the
                        // new rate still applies.
                        EXPECT_EQ(b.modem().rateScale, 4.0);
                        EXPECT_TRUE(b.modem().coefficients.empty());
                        EXPECT_TRUE(logMentions(term, "the board expects"));
                    }},
        CommandCase{"Callsign", {{0, cmdCallsign, 'Q', '0', 'O', 'P', 'R', 0, 255}},
                    [](const Board& b, const ScriptedTerminal& term) {
                        // The 0 ends the callsign text and the 255 ends the reply; neither may
                        // appear in the stored string.
                        EXPECT_EQ(b.modem().callsign, "Q0OPR");
                        // The first 7 comes from the start, the second follows the callsign
                        // command.
                        EXPECT_EQ(term.identifications, (std::vector<std::uint8_t>{7, 7}));
                    }},
        CommandCase{"CallsignWithFillerFromEarlierText", {{0, cmdCallsignInit, 'Q', '1', 'X', 'Y', 'k', 255}},
                    [](const Board& b, const ScriptedTerminal&) { EXPECT_EQ(b.modem().callsign, "Q1XY"); }},
        CommandCase{"CallsignWithFiller255", {{0, cmdCallsign, 'Q', '1', 'X', 255, 255}, {0, cmdTuneUp}},
                    [](const Board& b, const ScriptedTerminal& term) {
                        // Here 255 occurs twice, as filler and as terminator. Both must be
                        // consumed: the empty log and the applied tune step show that no byte was
                        // left over to be read as something else.
                        EXPECT_EQ(b.modem().callsign, "Q1X");
                        EXPECT_EQ(b.modem().frequency, 1001.0);
                        EXPECT_TRUE(term.log.empty());
                    }},
        CommandCase{"UnknownCodeIsLoggedAndTheBoardGoesOn", {{0, 4}, {0, cmdTuneUp}},
                    [](const Board& b, const ScriptedTerminal& term) {
                        EXPECT_TRUE(logMentions(term, "unknown command code 4"));
                        EXPECT_EQ(b.modem().frequency, 1001.0);
                    }},
        CommandCase{"TextAtACommandPollIsLogged", {{'a'}, {0, cmdTuneUp}},
                    [](const Board& b, const ScriptedTerminal& term) {
                        // The reply lacks the leading 0, so its byte counts as text; 'a' is 97.
                        EXPECT_TRUE(logMentions(term, "text byte 97"));
                        EXPECT_EQ(b.modem().frequency, 1001.0);
                    }},
        CommandCase{"TruncatedFrequencyIsLogged", {{0, cmdSetFreq, 0x05}, {0, cmdTuneUp}},
                    [](const Board& b, const ScriptedTerminal& term) {
                        EXPECT_TRUE(logMentions(term, "cut short"));
                        // Had the lone 0x05 been used as a high byte, the result would be 1280
                        // plus the tune step.
                        EXPECT_EQ(b.modem().frequency, 1001.0) << "the half frequency is not applied";
                    }},
        CommandCase{"ExtraBytesAfterAReplyAreLogged", {{0, cmdTuneUp, 0x42, 0x43}, {0, cmdTuneUp}},
                    [](const Board& b, const ScriptedTerminal& term) {
                        EXPECT_TRUE(logMentions(term, "no reply was awaited"));
                        // Both tune steps count, 1000 + 1 + 1: the surplus bytes cancel neither
                        // the command before them nor the one after.
                        EXPECT_EQ(b.modem().frequency, 1002.0);
                    }}),
    varda::test::CaseName{});

struct ChatterCase {
    std::string name;
    std::vector<std::uint8_t> reply;  // at the first command poll, before the chatter starts
    std::uint8_t chatter;             // then sent at the line rate, whatever the board asks
    std::string logged;
};

class BoardChatter : public ::testing::TestWithParam<ChatterCase> {};

// Floods the board for half a second to get past the point where the input is rejected, then
// measures polling over two more seconds of the same flood. The bytes go straight to the board,
// not through the terminal's queue, so they arrive whether or not a poll is open.
TEST_P(BoardChatter, PollsGoOnAndOneLineIsLogged) {
    const ChatterCase& c = GetParam();
    test::BoardOnBand rig;
    Board& board = rig.board;
    ScriptedTerminal terminal(board);
    board.start();
    if (!c.reply.empty()) terminal.queueCommandReply(c.reply);
    // Two poll intervals, enough for the queued reply to be taken before the flood begins.
    terminal.run(0.1);
    // 115200 baud at ten bits per byte is 11520 bytes a second, so 115 in 10 ms.
    const std::vector<std::uint8_t> block(115, c.chatter);  // 10 ms of the line
    // The first 4000 bytes of an upload are taken as such: 35 blocks.
    for (int i = 0; i < 50; ++i) {
        board.receive(block);
        terminal.run(0.01);
    }
    const int pollsBefore = terminal.commandPolls;
    for (int i = 0; i < 200; ++i) {
        board.receive(block);
        terminal.run(0.01);
    }
    // 200 blocks of 10 ms make 2 s, hence 40 polls.
    EXPECT_NEAR(terminal.commandPolls - pollsBefore, 40, 2) << "a command poll every 50 ms, as on a quiet line";
    // The log covers both loops, 250 blocks or 28750 bytes, so the complaint must be made once and
    // not repeated per byte, block or poll.
    ASSERT_EQ(terminal.log.size(), 1u);
    EXPECT_NE(terminal.log[0].find(c.logged), std::string::npos) << terminal.log[0];
}

// The first row sends no command, so its bytes never belong to a valid reply. The second opens a
// genuine rate upload, and its bytes are accepted as coefficients until the length limit stops
// them.
INSTANTIATE_TEST_SUITE_P(
    Terminal, BoardChatter,
    ::testing::Values(ChatterCase{"Garbage", {}, 'x', "breaks the grammar"},
                      ChatterCase{"EndlessCoefficientUpload", {0, cmdRate31}, 0x3F, "longer than 4000 bytes"}),
    varda::test::CaseName{});

// Walks one board through narrow, off and wide. The terminal keeps all spectra it has received, so
// each stage compares against the count saved at the end of the previous one.
TEST(BoardLine, SpectrumViewsAndOff) {
    test::BoardOnBand rig;
    Board& board = rig.board;
    ScriptedTerminal terminal(board);
    terminal.queueCommand(cmdSpecNarrow);
    terminal.run(3.0);
    const std::size_t narrow = terminal.spectra.size();
    // Of the 3 s, two remain after the first second of samples, about 16 frames at eight a second.
    EXPECT_GE(narrow, 10u) << "the narrow view needs a second of samples, then about eight a second";
    EXPECT_EQ(board.modem().view, SpectrumView::Narrow);
    terminal.queueCommand(cmdSpecOff);
    // The command waits for the next poll, so frames may still arrive for a moment; the count is
    // taken only after this pause.
    terminal.run(0.2);
    const std::size_t atOff = terminal.spectra.size();
    terminal.run(2.0);
    EXPECT_EQ(terminal.spectra.size(), atOff) << "no frames after OFF";
    terminal.queueCommand(cmdAvgOn);
    terminal.queueCommand(cmdSpecWide);
    terminal.run(2.0);
    // Two seconds at eight a second would give 16 more; 12 allows for the two polls that the
    // commands take and for the view to start up again.
    EXPECT_GE(terminal.spectra.size(), atOff + 12);
    EXPECT_TRUE(board.modem().averaging);
}

}  // namespace
}  // namespace varda::board
