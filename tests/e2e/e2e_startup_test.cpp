// Start-up of the real program against a scripted board that polls for commands every 50 ms: the
// paced start-up commands arrive in order, one per command poll, and the window appears afterwards; a
// start-up that fails shows its error box first, and the polls are answered while it is open.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/e2e/PtyBoard.h"
#include "tests/support/e2e/TerminalProcess.h"

namespace varda::e2e {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Polls for a command every 50 ms until `replies` non-empty replies have come (or time runs out);
// notes whether the window was visible at each reply.
struct PollLog {
    std::vector<Bytes> replies;
    std::vector<bool> windowVisibleAfter;
};

PollLog pollCommands(PtyBoard& board, const TerminalProcess& terminal, std::size_t replies, std::chrono::seconds limit) {
    PollLog log;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (log.replies.size() < replies && std::chrono::steady_clock::now() < end) {
        board.write({0x00, 0x02});
        Bytes reply = board.readUntilQuiet(30ms, 50ms);
        if (!reply.empty()) {
            log.replies.push_back(reply);
            log.windowVisibleAfter.push_back(terminal.view().get("window.visible") == "1");
        }
    }
    return log;
}

TEST(Startup, SettingsDrivePacedCommandsThenTheWindowAppears) {
    PtyBoard board;
    // Port 2, a lower-case callsign, 400 mVpp (level 100 = 0x64), 30 dB, wide view.
    const WorkDir dir(WorkDir::Files{{"Varda.ini", "2\r\nq0abc\r\n400\r\n30\r\n1\r\n"}});
    TerminalProcess terminal(dir.path(), {"--com2", board.slavePath()});
    // The board starts polling once the port is open; the terminal discards what came before.
    ASSERT_TRUE(terminal.waitFor([](const WindowView& w) { return w.get("panel8") == "unknown device connected"; }, 10s))
        << terminal.stderrText();

    const PollLog log = pollCommands(board, terminal, 4, 15s);
    ASSERT_EQ(log.replies.size(), 4u);
    EXPECT_EQ(log.replies[0], (Bytes{0x00, 14, 'Q', '0', 'A', 'B', 'C', 0x00, 0xFF})) << "callsign upload first";
    EXPECT_EQ(log.replies[1], (Bytes{0x00, 30, 0x64})) << "then the audio level";
    EXPECT_EQ(log.replies[2], (Bytes{0x00, 16})) << "then the wide view";
    EXPECT_EQ(log.replies[3], (Bytes{0x00, 9})) << "then keep-alive";
    EXPECT_FALSE(log.windowVisibleAfter[0]) << "the window appears only when the sequence has ended";

    WindowView v;
    ASSERT_TRUE(terminal.waitFor([](const WindowView& w) { return w.get("window.visible") == "1"; }, 5s, &v));
    EXPECT_EQ(v.get("text.MYCALL"), "Q0ABC");
    EXPECT_EQ(v.get("text.NFAmp"), "400mVss");
    EXPECT_EQ(v.get("text.specoffset"), "30dB");
    EXPECT_EQ(v.get("selected.WideButton"), "1");
    EXPECT_EQ(v.get("caption.AVG"), "AVG OFF") << "written by the wide view";
    EXPECT_EQ(v.get("visible.PSK311"), "1");
    EXPECT_EQ(v.get("visible.PSK211"), "0");
    EXPECT_EQ(v.get("visible.QPSK81"), "0") << "no marker line";
}

TEST(Startup, MissingSettingsShowTheErrorBeforeTheWindowAndLeaveSpectrumOffPending) {
    PtyBoard board;
    const WorkDir dir(WorkDir::Files{});
    TerminalProcess terminal(dir.path(), {"--com2", board.slavePath()});
    WindowView v;
    ASSERT_TRUE(terminal.waitFor([](const WindowView& w) { return w.has("messagebox"); }, 10s, &v))
        << terminal.stderrText();
    EXPECT_EQ(v.get("window.visible"), "0") << "the window waits until the box is dismissed";
    EXPECT_NE(v.get("messagebox").find("File not found"), std::string::npos) << v.get("messagebox");
    EXPECT_EQ(v.get("text.MYCALL"), "MYCALL");
    EXPECT_EQ(v.get("text.NFAmp"), "NFAmp");
    EXPECT_EQ(v.get("text.specoffset"), "40dB");
    EXPECT_EQ(v.get("selected.OFFButton"), "1");
    EXPECT_EQ(v.get("caption.AVG"), "A&VG OFF") << "spectrum off without averaging keeps the accelerator";
    for (const char* entry : {"PSK161", "PSK311", "PSK621", "PSK1241", "QPSK51", "QPSK91"}) {
        EXPECT_EQ(v.get(std::string("visible.") + entry), "0") << entry;
    }

    const PollLog log = pollCommands(board, terminal, 1, 5s);
    ASSERT_EQ(log.replies.size(), 1u);
    EXPECT_EQ(log.replies[0], (Bytes{0x00, 19})) << "spectrum off, stored before the start-up stopped";
    EXPECT_FALSE(log.windowVisibleAfter[0]) << "the poll is answered while the box holds the window back";
}

}  // namespace
}  // namespace varda::e2e
