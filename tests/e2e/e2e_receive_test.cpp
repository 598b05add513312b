// The real program on a pseudo-terminal: what a scripted board sends shows in the window, and a board
// that goes away leaves the program running, idle, with "DSP not connected".
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/e2e/PtyBoard.h"
#include "tests/support/e2e/TerminalProcess.h"

namespace varda::e2e {
namespace {

using namespace std::chrono_literals;

// Port 2, own callsign, level, display level, narrow start: the shortest start-up.
const char* const kSettings = "2\r\nq0tst\r\n400\r\n30\r\n0\r\n";

bool portOpen(const WindowView& v) { return v.get("panel8") == "unknown device connected"; }

TEST(ReceivePath, TextAndFramesShowInTheWindow) {
    PtyBoard board;
    const WorkDir dir(WorkDir::Files{{"Varda.ini", kSettings}});
    TerminalProcess terminal(dir.path(), {"--com2", board.slavePath()});
    WindowView v;
    ASSERT_TRUE(terminal.waitFor(portOpen, 10s, &v)) << "panel8=" << v.get("panel8") << "\n" << terminal.stderrText();
    ASSERT_TRUE(terminal.waitFor([](const WindowView& w) { return w.get("window.visible") == "1"; }, 10s, &v));

    // Text with a backspace and line ends, a status frame split across writes, the identification,
    // a phase sample, and more text after the frames.
    board.write({'H', 'E', 'L', 'L', 'O', 13, 10, 'W', 'O', 'R', 'X', 8, 'L', 'D', 13});
    board.write({0x00, 0x03, 0x0F});
    std::this_thread::sleep_for(50ms);
    board.write({0xA0, 0x85, 0x00, 0x04, 0x07, 0x00, 0x9E, 'o', 'k'});

    const bool shown = terminal.waitFor(
        [](const WindowView& w) {
            return w.output.size() >= 3 && w.output[0] == "HELLO" && w.output[1] == "WORLD" && w.output[2] == "ok" &&
                   w.get("panel8") == "Varda(IQ) V1.06 Brelo found";
        },
        10s, &v);
    ASSERT_TRUE(shown) << "OUTPUT lines: " << v.output.size() << " panel8=" << v.get("panel8");
    EXPECT_EQ(v.get("panel0"), " 1000.00");
    EXPECT_EQ(v.get("panel1"), "BPSK");
    EXPECT_EQ(v.get("panel4"), "TX");
    EXPECT_EQ(v.get("panel5"), "NORM");
    EXPECT_EQ(v.get("panel6"), "CWID OFF");
    EXPECT_EQ(v.get("caption.OnAirPanel"), "On Air");
}

TEST(ReceivePath, VanishedBoardLeavesTheProgramRunningAndIdle) {
    PtyBoard board;
    const WorkDir dir(WorkDir::Files{{"Varda.ini", kSettings}});
    TerminalProcess terminal(dir.path(), {"--com2", board.slavePath()});
    WindowView v;
    ASSERT_TRUE(terminal.waitFor(portOpen, 10s, &v)) << terminal.stderrText();
    ASSERT_TRUE(terminal.waitFor([](const WindowView& w) { return w.get("window.visible") == "1"; }, 10s, &v));
    board.write({'A', 'B'});
    ASSERT_TRUE(terminal.waitFor([](const WindowView& w) { return !w.output.empty() && w.output[0] == "AB"; }, 5s, &v));

    board.close();
    ASSERT_TRUE(terminal.waitFor([](const WindowView& w) { return w.get("panel8") == "DSP not connected"; }, 5s, &v))
        << "panel8=" << v.get("panel8");

    // Idle means idle: a closed port must not leave an error loop running. The 100 ms tick and the
    // snapshot timer cost far less than a tenth of a core.
    const double before = terminal.cpuSeconds();
    std::this_thread::sleep_for(2s);
    const double used = terminal.cpuSeconds() - before;
    EXPECT_TRUE(terminal.running());
    EXPECT_LT(used, 0.2) << "processor seconds used in 2 s after the board went away";
    EXPECT_EQ(terminal.view().output.at(0), "AB") << "what was received stays";
}

}  // namespace
}  // namespace varda::e2e
