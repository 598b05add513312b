// The receive event split between the link thread and the window's: the polls answered as a read
// arrives, the rest shown later by the window's thread. Whatever the split, the line and the window
// end as the one-pass receive event leaves them, byte for byte; and the gate lets the two threads
// meet without either waiting for the other's work.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/CoreGate.h"
#include "app/Terminal.h"
#include "ground/LineNames.h"
#include "tests/support/CaseName.h"
#include "tests/support/TerminalRig.h"

namespace varda {
namespace {

using Board = test::TerminalRig;
using Reads = std::vector<std::vector<std::uint8_t>>;

struct Stream {
    const char* name;
    std::function<void(Board&)> before;  // what the operator did before the reads
    Reads reads;
};

std::vector<std::uint8_t> spectrumFrame() {
    std::vector<std::uint8_t> frame{0, 5};
    for (int bin = 0; bin < kSpectrumBins; ++bin) frame.push_back(static_cast<std::uint8_t>(bin % 200 + 1));
    return frame;
}

// A spectrum frame and a status frame cut across three reads, with polls and text between.
Reads splitFrames() {
    std::vector<std::uint8_t> frame = spectrumFrame();
    Reads reads(3);
    reads[0].assign(frame.begin(), frame.begin() + 258);
    reads[1].assign(frame.begin() + 258, frame.end());
    reads[1].insert(reads[1].end(), {0, 1, 'h', 'i', 0, 3, 0x0F});
    reads[2] = {0xA0, 0x85, 0, 2, 13, 'x', 0, 4, 7};
    return reads;
}

const Stream kStreams[] = {
    {"TypedTextGoesOut", [](Board& b) { b.terminal.TXMClick(); b.terminal.INPUTKeyPress('h'); b.terminal.INPUTKeyPress('e'); },
     {{0, 1, 0, 1, 'C', 'Q'}, {0, 1, 0, 1, 0, 1}}},
    {"ReceiveAfterTheOver", [](Board& b) { b.state().rxAfterOver = true; }, {{0, 1, 0, 1}}},
    {"CallsignUploadUpperCased", [](Board& b) { b.form.setText(Ctl::MYCALL, "q0opr"); b.terminal.MYCButtonClick(); },
     {{'A', 0, 2, 'B'}, {0, 1}}},
    {"FrequencyWithItsPauses", [](Board& b) { b.terminal.setfreq(300); }, {{0, 2, 0, 2}}},
    {"BadCoefficientFileOneBox", [](Board& b) { b.state().pendingCommand = cmdRate31; },
     {{0, 2, 'A', 0, 2}, {'B', 0, 2}}},
    {"FramesSplitAcrossReads", [](Board&) {}, splitFrames()},
    {"NoPollsOnlyText", [](Board&) {}, {{'C', 'Q', 13, 0, 9, 'k'}}},
};

class SplitReceive : public testing::TestWithParam<Stream> {
protected:
    // The window's side: each read shown at once, or all of them once the window gets to it.
    static void split(Board& board, const Reads& reads, bool windowBusy) {
        board.terminal.mirrorWindow();
        for (const auto& read : reads) {
            board.terminal.answerPolls(read.data(), static_cast<int>(read.size()));
            if (!windowBusy) board.terminal.showReceived();
        }
        board.terminal.showReceived();
    }
    static void expectSame(const Board& oneThread, const Board& twoThreads, const char* how) {
        EXPECT_EQ(twoThreads.log.str(), oneThread.log.str()) << how;
        EXPECT_EQ(twoThreads.form.lines, oneThread.form.lines) << how;
        EXPECT_EQ(twoThreads.form.panels, oneThread.form.panels) << how;
        EXPECT_EQ(twoThreads.form.errors.size(), oneThread.form.errors.size()) << how;
        EXPECT_EQ(twoThreads.form.down(Ctl::RXSpeedButton), oneThread.form.down(Ctl::RXSpeedButton)) << how;
        EXPECT_EQ(twoThreads.form.text(Ctl::MYCALL), oneThread.form.text(Ctl::MYCALL)) << how;
        EXPECT_EQ(twoThreads.terminal.state().pendingCommand, oneThread.terminal.state().pendingCommand) << how;
        EXPECT_EQ(twoThreads.terminal.state().inFrame, oneThread.terminal.state().inFrame) << how;
    }
};

TEST_P(SplitReceive, SameLineAndWindowAsOnePass) {
    const Stream& stream = GetParam();
    Board oneThread;
    stream.before(oneThread);
    for (const auto& read : stream.reads) oneThread.receive(read);

    for (const bool windowBusy : {false, true}) {
        Board twoThreads;
        stream.before(twoThreads);
        split(twoThreads, stream.reads, windowBusy);
        expectSame(oneThread, twoThreads, windowBusy ? "shown after all reads" : "shown after each read");
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, SplitReceive, testing::ValuesIn(kStreams), test::CaseName());

// Real threads: the link thread answers transmit polls while the window's thread types and shows
// what was read; every typed byte goes out once and in order.
TEST(CoreGate, TypingWhileTheLinkAnswers) {
    Board board;
    CoreGate gate;
    constexpr int kKeys = 300;
    {
        CoreGate::Window inside(&gate);
        board.terminal.TXMClick();
        board.terminal.mirrorWindow();
    }
    std::atomic<bool> typed{false};
    int reads = 0;
    std::thread link([&] {
        const std::vector<std::uint8_t> polls{0, 1, 0, 1, 'x'};
        auto read = [&] {
            CoreGate::Link inside(gate);
            board.terminal.answerPolls(polls.data(), static_cast<int>(polls.size()));
            ++reads;
        };
        while (!typed) read();
        // Enough reads after the last key to send every key still queued, two a read, however many
        // reads came before it.
        for (int i = 0; i < kKeys; ++i) read();
    });
    std::string sent;
    for (int i = 0; i < kKeys; ++i) {
        const auto key = static_cast<std::uint8_t>('a' + i % 26);
        sent.push_back(static_cast<char>(key));
        CoreGate::Window inside(&gate);
        board.terminal.INPUTKeyPress(key);
        if (i % 16 == 0) board.terminal.showReceived();
    }
    typed = true;
    link.join();
    {
        CoreGate::Window inside(&gate);
        board.terminal.showReceived();
    }
    std::vector<std::uint8_t> expected{0, cmdTx};
    for (const char c : sent) expected.push_back(static_cast<std::uint8_t>(c));
    EXPECT_EQ(board.log.bytes(), expected);
    EXPECT_EQ(board.form.panelText(3), "0");
    std::string shown;
    for (const std::string& line : board.form.lines) shown += line;
    EXPECT_EQ(shown, std::string(static_cast<std::size_t>(reads), 'x')) << "the text of every read, shown once";
}

// A window handler inside the gate opens the port through the link thread while that thread waits at
// the gate for the next read: the request runs there, so neither waits for the other for good.
TEST(CoreGate, RequestRunsWhileTheLinkWaitsAtTheGate) {
    CoreGate gate;
    std::atomic<bool> linkInside{false};
    std::thread::id ranOn;
    std::thread link;
    {
        CoreGate::Window inside(&gate);
        link = std::thread([&] {
            CoreGate::Link waits(gate);
            linkInside = true;
        });
        gate.runOnLink([&] { ranOn = std::this_thread::get_id(); }, [] {});  // the event loop never wakes
        EXPECT_EQ(ranOn, link.get_id());
        EXPECT_FALSE(linkInside) << "the link thread stays out while the window's thread is inside";
    }
    link.join();
    EXPECT_TRUE(linkInside);
    EXPECT_EQ(gate.requestsServed(), 1UL);
}

// A modal box releases the gate and takes it back at the same depth.
TEST(CoreGate, ReleasedForAModalBox) {
    CoreGate gate;
    CoreGate::Window outer(&gate);
    CoreGate::Window nested(&gate);
    {
        CoreGate::Released box(&gate);
        EXPECT_FALSE(gate.windowInside());
        std::thread([&] { CoreGate::Link inside(gate); }).join();
    }
    EXPECT_TRUE(gate.windowInside());
}

}  // namespace
}  // namespace varda
