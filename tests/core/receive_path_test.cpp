// The receive path through Terminal: a receive event with polls, frames and text, answered and shown
// in one pass, including a poll whose coefficient file cannot be sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Terminal.h"
#include "ground/LineNames.h"
#include "tests/support/TerminalRig.h"

namespace varda {
namespace {

// A terminal on the fakes, in the state a completed start-up leaves.
using Board = test::TerminalRig;

TEST(BadCoefficientFile, RestOfTheEventIsDecoded) {
    Board board;
    board.terminal.state().pendingCommand = cmdRate31;
    board.receive({0, 2, 'A'});
    EXPECT_EQ(board.form.lines, std::vector<std::string>{"A"});
    EXPECT_EQ(board.log.str(), "");
    EXPECT_EQ(board.terminal.state().pendingCommand, cmdRate31);
    EXPECT_FALSE(board.terminal.state().inFrame) << "the poll's frame is closed";
    ASSERT_EQ(board.form.errors.size(), 1U);
    EXPECT_EQ(board.form.errors[0].title, "Varda");
    EXPECT_EQ(board.form.errors[0].text, "File not found");
}

TEST(BadCoefficientFile, ManyPollsInOneEventOneBox) {
    Board board;
    board.files.put("dez31.inc", "0.5\n-1\nbad\n");
    board.terminal.state().pendingCommand = cmdRate31;
    board.receive({0, 2, 'A', 0, 2, 'B', 0, 3, 0x0F, 0xA0, 0x85, 0, 2, 13, 'C', 0, 4, 7});
    EXPECT_EQ(board.form.lines, (std::vector<std::string>{"AB", "C"}));
    EXPECT_EQ(board.form.panelText(0), " 1000.00") << "the status frame after the failing polls";
    EXPECT_EQ(board.form.panelText(8), "Varda(IQ) V1.06 Brelo found");
    EXPECT_EQ(board.log.str(), "");
    ASSERT_EQ(board.form.errors.size(), 1U);
    EXPECT_EQ(board.form.errors[0].text, "Invalid numeric input");
}

TEST(ReceivePath, TypicalExchange) {
    Board board;
    board.form.setTick(Ctl::Umlaute1, true);
    board.terminal.TXMClick();
    board.terminal.INPUTKeyPress('h');
    board.terminal.INPUTKeyPress(0xE4);
    board.receive({0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
    EXPECT_EQ(board.log.str(), "00 01 68 61 65");
    EXPECT_EQ(board.form.panelText(3), "3") << "counted before the event's polls";
    board.terminal.state().rxAfterOver = true;
    board.log.clear();
    board.receive({0, 1, 0, 1});
    EXPECT_EQ(board.log.str(), "00 02");
    EXPECT_TRUE(board.form.down(Ctl::RXSpeedButton));
    EXPECT_EQ(board.form.panelText(3), "0");
}

// The queued count is refreshed first in every event, even one that brings no byte to decode.
TEST(ReceivePath, EventWithoutBytesStillShowsTheQueuedCount) {
    for (const int count : {0, -1}) {
        Board board;
        board.terminal.INPUTKeyPress('x');
        const std::uint8_t nothing = 0;
        board.terminal.CommPortDriver1ReceiveData(&nothing, count);
        EXPECT_EQ(board.form.panelText(3), "1") << count;
        EXPECT_EQ(board.log.str(), "") << count;
        EXPECT_FALSE(board.terminal.state().inFrame) << count << ": no byte was decoded";
    }
}

}  // namespace
}  // namespace varda
