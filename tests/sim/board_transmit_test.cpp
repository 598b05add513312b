// The operator's transmission through the board: transmit polls fetch the text, each character is
// echoed once it has been modulated, the signal sits at the tuned frequency at the set level, and the
// Morse identification follows when asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "protocol/CommandCodes.h"
#include "board/Board.h"
#include "tests/sim/board_support/ScriptedTerminal.h"
#include "tests/sim/board_support/Tone.h"

namespace varda::board {

using namespace band;
using namespace modem;
using namespace protocol;

constexpr auto kOneSecond = static_cast<std::size_t>(kSampleRate);
namespace {

using test::ScriptedTerminal;

constexpr std::uint8_t kTxFlag = 0x80;

// PSK power around f: the carrier and the two tones of the idle reversals (31.25 baud).
double pskPower(std::span<const float> x, double f) {
    return test::tonePower(x, f) + test::tonePower(x, f - 15.625) + test::tonePower(x, f + 15.625);
}

std::size_t onAirFrames(const ScriptedTerminal& t) {
    return static_cast<std::size_t>(std::count_if(t.statuses.begin(), t.statuses.end(),
                                                  [](const test::StatusFrame& s) { return (s.flags & kTxFlag) != 0; }));
}

void uploadCallsign(ScriptedTerminal& terminal) {
    terminal.queueCommandReply({0, cmdCallsign, 'Q', '0', 'O', 'P', 'R', 0, 255});
}

TEST(BoardTransmit, SendsTheQueuedTextAndEchoesItOnceModulated) {
    test::BoardOnBand rig;
    Board& board = rig.board;
    ScriptedTerminal terminal(board);
    terminal.recordAudio = true;
    terminal.queueCommand(cmdDcdOn);  // no text from the noise
    terminal.queueCommandReply({0, cmdSetFreq, 0x05, 0xDC});  // 1500 Hz
    terminal.queueCommand(cmdTx);
    const std::string text = "cq de q0opr pse k\r";
    terminal.queueTxText(text);
    terminal.queueTxReply({0, cmdRx});  // the terminal's return to receive when its ring runs dry
    terminal.run(0.6);
    EXPECT_GT(terminal.txPolls, 0) << "the first character is fetched during the preamble";
    EXPECT_TRUE(terminal.text.empty()) << "nothing is echoed before it has been sent";
    terminal.run(20.0);
    // Echoed once, in order; what follows is received (the CQ may well be answered).
    EXPECT_EQ(terminal.text.substr(0, text.size()), text);
    EXPECT_EQ(terminal.text.find("cq de", 1), std::string::npos) << terminal.text;
    EXPECT_FALSE(terminal.repliesPending());
    EXPECT_GT(onAirFrames(terminal), 50u);
    EXPECT_FALSE(terminal.statuses.back().flags & kTxFlag) << "back to receive";
    EXPECT_FALSE(board.onAir());
    // The signal is at the tuned frequency: far above the noise at another place of the band.
    const std::span<const float> air(terminal.audio.data() + kOneSecond, kOneSecond * 4);
    EXPECT_GT(pskPower(air, 1500.0), 100.0 * pskPower(air, 2500.0));
}

// A terminal busy for longer than a reply window (a repaint as the operator clicks and types) reads
// the polls that waited together and answers each in turn: the late text comes after the next poll
// went out and must still be taken as text, and every command poll's keep-alive as a command.
TEST(BoardTransmit, ABusyTerminalsLateAnswersAreEachTakenForTheirOwnPoll) {
    test::BoardOnBand rig;
    Board& board = rig.board;
    ScriptedTerminal terminal(board);
    terminal.queueCommand(cmdDcdOn);
    terminal.queueCommand(cmdTx);
    for (int i = 0; i < 400; ++i) terminal.queueCommand(cmdKeepAlive);
    const std::string text = "qrz? de q0opr k\r";
    terminal.queueTxText(text);
    terminal.queueTxReply({0, cmdRx});
    terminal.run(0.5);
    for (int i = 0; i < 60; ++i) {
        terminal.stall(0.12);
        terminal.run(0.08);
    }
    terminal.run(5.0);
    EXPECT_EQ(terminal.text.substr(0, text.size()), text);
    for (const std::string& line : terminal.log) EXPECT_EQ(line.find("breaks the grammar"), std::string::npos) << line;
    EXPECT_FALSE(board.onAir());
}

TEST(BoardTransmit, PayloadCodeAtATransmitPollIsNotApplied) {
    test::BoardOnBand rig;
    Board& board = rig.board;
    ScriptedTerminal terminal(board);
    terminal.queueCommand(cmdDcdOn);
    terminal.queueCommand(cmdTx);
    terminal.queueTxReply({0, cmdSetFreq});  // a frequency code without its bytes
    terminal.queueTxText("ab");
    terminal.queueTxReply({0, cmdRx});
    terminal.run(10.0);
    EXPECT_EQ(board.modem().frequency, 1000.0);
    EXPECT_EQ(terminal.text, "ab") << "the transmission goes on after the code";
    EXPECT_TRUE(std::any_of(terminal.log.begin(), terminal.log.end(),
                            [](const std::string& l) { return l.find("without its payload") != std::string::npos; }));
}

TEST(BoardTransmit, AudioLevelScalesTheSignal) {
    double level[2] = {};
    const std::uint8_t levels[2] = {50, 200};
    for (int i = 0; i < 2; ++i) {
        test::BoardOnBand rig;
        Board& board = rig.board;
        ScriptedTerminal terminal(board);
        terminal.recordAudio = true;
        terminal.queueCommandReply({0, cmdNfLevel, levels[i]});
        terminal.queueCommand(cmdTx);
        terminal.run(3.0);
        level[i] = pskPower(std::span<const float>(terminal.audio.data() + kOneSecond, kOneSecond), 1000.0);
    }
    // Four times the level is 16 times the power (12 dB); noise is far below.
    EXPECT_NEAR(10.0 * std::log10(level[1] / level[0]), 12.0, 1.0);
}

TEST(BoardTransmit, CwIdFollowsTheTransmissionWhenOn) {
    std::size_t onAir[2] = {};
    for (int withId = 0; withId < 2; ++withId) {
        test::BoardOnBand rig;
        Board& board = rig.board;
        ScriptedTerminal terminal(board);
        uploadCallsign(terminal);
        if (withId) terminal.queueCommand(cmdCwIdOn);
        terminal.queueCommand(cmdTx);
        terminal.queueTxText("test");
        terminal.queueTxReply({0, cmdRx});
        terminal.run(25.0);
        EXPECT_FALSE(board.onAir());
        onAir[withId] = onAirFrames(terminal);
    }
    // "Q0OPR" at 20 words per minute takes several seconds.
    EXPECT_GT(onAir[1], onAir[0] + 30);
}

TEST(BoardTransmit, CwIdNowKeysAToneAtTheTunedFrequency) {
    test::BoardOnBand rig;
    Board& board = rig.board;
    ScriptedTerminal terminal(board);
    terminal.recordAudio = true;
    uploadCallsign(terminal);
    terminal.queueCommand(cmdCwIdNow);
    terminal.run(12.0);
    EXPECT_GT(onAirFrames(terminal), 20u);
    EXPECT_FALSE(terminal.statuses.back().flags & kTxFlag);
    EXPECT_GT(test::tonePower(terminal.audio, 1000.0), 100.0 * test::tonePower(terminal.audio, 1300.0));
}

TEST(BoardTransmit, CwIdNowWithoutCallsignIsLogged) {
    test::BoardOnBand rig;
    Board& board = rig.board;
    ScriptedTerminal terminal(board);
    terminal.queueCommand(cmdCwIdNow);
    terminal.run(2.0);
    EXPECT_EQ(onAirFrames(terminal), 0u);
    EXPECT_FALSE(terminal.log.empty());
}

}  // namespace
}  // namespace varda::board
