// The real program reaching a scripted board through ser2net on the loopback, once as raw TCP and once
// as Telnet with remote serial control: the paced start-up commands and the keep-alive arrive byte for
// byte (the callsign upload ends in 0xFF, which Telnet doubles on the wire), the board's text shows,
// serial control sets the line to 115200 baud, and a server that stops leaves the program running,
// idle, with "DSP not connected" and the reason in the panel's tool tip.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "tests/support/e2e/PtyBoard.h"
#include "tests/support/e2e/Ser2net.h"
#include "tests/support/e2e/TerminalProcess.h"

namespace varda::e2e {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Command polls every 50 ms until `count` non-empty replies have come, or time runs out.
std::vector<Bytes> pollCommands(PtyBoard& board, std::size_t count, std::chrono::seconds limit) {
    std::vector<Bytes> replies;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (replies.size() < count && std::chrono::steady_clock::now() < end) {
        board.write({0x00, 0x02});
        Bytes reply = board.readUntilQuiet(30ms, 50ms);
        if (!reply.empty()) replies.push_back(reply);
    }
    return replies;
}

class NetworkPath : public ::testing::TestWithParam<Ser2net::Mode> {
protected:
    void SetUp() override {
        if (Ser2net::program().empty()) GTEST_SKIP() << "ser2net is not installed (tools/install-deps.sh installs it)";
        dir.emplace(WorkDir::Files{{"Varda.ini", "2\r\nq0abc\r\n400\r\n30\r\n1\r\n"}});
    }
    std::optional<WorkDir> dir;
};

TEST_P(NetworkPath, StartupKeepAliveTextAndTheServerGone) {
    PtyBoard board;
    // Over Telnet the server's own setting is slow on purpose: the terminal's serial control must set it.
    const bool telnet = GetParam() == Ser2net::Mode::Rfc2217;
    Ser2net server(board.slavePath(), GetParam(), telnet ? "9600n81" : "115200n81");
    TerminalProcess terminal(dir->path(), {"--com2", server.address()});
    WindowView v;
    ASSERT_TRUE(terminal.waitFor(
        [](const WindowView& w) {
            return w.get("panel8") == "unknown device connected" && w.get("tip.Panel8").find(" is open") != std::string::npos;
        },
        10s, &v))
        << "panel8=" << v.get("panel8") << " tip=" << v.get("tip.Panel8") << "\n"
        << terminal.stderrText() << server.log();

    const std::vector<Bytes> replies = pollCommands(board, 4, 15s);
    ASSERT_EQ(replies.size(), 4u) << server.log();
    EXPECT_EQ(replies[0], (Bytes{0x00, 14, 'Q', '0', 'A', 'B', 'C', 0x00, 0xFF})) << "callsign upload first";
    EXPECT_EQ(replies[1], (Bytes{0x00, 30, 0x64})) << "then the audio level";
    EXPECT_EQ(replies[2], (Bytes{0x00, 16})) << "then the wide view";
    EXPECT_EQ(replies[3], (Bytes{0x00, 9})) << "then keep-alive";
    EXPECT_EQ(board.baudRate(), 115200);

    // Text with 0xFF in it (a y with diaeresis), which Telnet escapes on the wire.
    board.write({'H', 'I', 0xFF, '!', 13, 10});
    ASSERT_TRUE(terminal.waitFor([](const WindowView& w) { return !w.output.empty() && w.output[0] == "HI\xC3\xBF!"; },
                                 5s, &v))
        << (v.output.empty() ? std::string("(no output)") : v.output[0]);

    server.stop();
    ASSERT_TRUE(terminal.waitFor([](const WindowView& w) { return w.get("panel8") == "DSP not connected"; }, 5s, &v))
        << "panel8=" << v.get("panel8");
    EXPECT_NE(v.get("tip.Panel8").find("dropped"), std::string::npos) << v.get("tip.Panel8");
    EXPECT_EQ(v.get("tip.Panel7"), "COM 2 stands for " + server.address());
    const double before = terminal.cpuSeconds();
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(terminal.running());
    EXPECT_LT(terminal.cpuSeconds() - before, 0.2) << "processor seconds used in 2 s after the server went away";
    EXPECT_EQ(terminal.view().output.at(0), "HI\xC3\xBF!") << "what was received stays";
}

INSTANTIATE_TEST_SUITE_P(Ser2net, NetworkPath, ::testing::Values(Ser2net::Mode::Raw, Ser2net::Mode::Rfc2217),
                         [](const ::testing::TestParamInfo<Ser2net::Mode>& row) {
                             return row.param == Ser2net::Mode::Raw ? std::string("RawTcp") : std::string("Rfc2217");
                         });

}  // namespace
}  // namespace varda::e2e
