// The regression set of recordings (tests/sim/recordings), each played to the board as
// `varda-sim --replay` plays it: the replay port (converting a sound card's rate to the modem's)
// as the board's audio port, the board's 10 ms blocks, and the terminal's side of the line reading
// the text frames the board sends; one also through the program itself, on a pseudo-terminal.
// The terminal sets the recording's mode and rate, tunes to the listening frequency and turns AFC
// and squelch on, as an operator would before the over. Each recording must give its text within
// the character error rate stated in the table; the recording without an over must give nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/RateTable.h"
#include "ground/TerminalState.h"
#include "link/StreamDecoder.h"
#include "host/ReplayPort.h"
#include "modem/SampleRate.h"
#include "protocol/LineProtocol.h"
#include "tests/sim/recordings/Recordings.h"
#include "tests/support/Loopback.h"
#include "tests/support/ScriptedTerminal.h"

namespace varda {
namespace {

using recordings::Recording;
using namespace protocol;

}  // namespace

namespace recordings {
// A failing row names itself, not its bytes.
void PrintTo(const Recording& r, std::ostream* out) { *out << r.name; }
}  // namespace recordings

namespace {

struct NoPushToTalk : board::PushToTalk {
    void setKeyed(bool) override {}
};

// The rate code for a mode's symbol rate, with its coefficient file. The file is a flat pulse: with
// the RRC filter off the board keeps its own matched filter, the one the bounds were measured with.
std::vector<std::uint8_t> rateCommand(double rateScale) {
    for (const SymbolRate& rate : kSymbolRates) {
        if (rate.rateScale != rateScale) continue;
        std::vector<std::uint8_t> reply{0, rate.code};
        for (std::size_t i = 0; i < board::kTapsPerFile; ++i) {
            const auto bytes = coefficientBytes(1.0f / static_cast<float>(board::kTapsPerFile));
            reply.insert(reply.end(), bytes.begin(), bytes.end());
        }
        return reply;
    }
    ADD_FAILURE() << "no rate code for " << rateScale;
    return {};
}

// What the terminal sends at its command polls before the over: the recording's mode and rate,
// the RRC filter off, the listening frequency, AFC and squelch on.
std::vector<std::vector<std::uint8_t>> settingsFor(const Recording& r) {
    std::vector<std::vector<std::uint8_t>> replies;
    replies.push_back({0, r.mode.mode == modem::PskMode::Qpsk ? cmdQpsk : cmdBpsk});
    replies.push_back({0, cmdRrcOff});
    if (r.mode.rateScale != 1.0) replies.push_back(rateCommand(r.mode.rateScale));
    const auto hz = static_cast<int>(recordings::kListenHz);
    replies.push_back({0, cmdSetFreq, static_cast<std::uint8_t>(hz >> 8), static_cast<std::uint8_t>(hz & 0xFF)});
    replies.push_back({0, cmdAfcOn});
    replies.push_back({0, cmdDcdOn});
    return replies;
}

std::string pathOf(const Recording& r) { return std::string(VARDA_RECORDINGS_DIR) + "/" + std::string(r.name) + ".wav"; }

class Recordings : public ::testing::TestWithParam<Recording> {};

TEST_P(Recordings, DecodesToItsTextThroughTheReplay) {
    const Recording& r = GetParam();
    const std::string path = pathOf(r);
    host::ReplayPort port;
    ASSERT_TRUE(port.open(path)) << path << ": " << port.error();
    EXPECT_EQ(port.fileRate(), r.soundCardRate != 0 ? r.soundCardRate : static_cast<std::uint32_t>(modem::kSampleRate)) << path;

    NoPushToTalk ptt;
    board::Board board(port, ptt);
    board::test::ScriptedTerminal terminal(board);
    board.start();
    for (auto& reply : settingsFor(r)) terminal.queueCommandReply(std::move(reply));
    // Played as fast as the board takes it; a minute of blocks is far beyond the longest file.
    for (int blocks = 0; port.microsUntilReady() >= 0 && blocks < 100 * 60; ++blocks) terminal.run(0.01);
    EXPECT_LT(port.microsUntilReady(), 0) << "the recording did not end";
    EXPECT_FALSE(terminal.repliesPending()) << "the terminal's settings were not all taken";

    const std::string expected = modem::asReceived(r.text);
    EXPECT_LE(modem::characterErrorRate(expected, terminal.text), r.maxCer)
        << r.name << "\n expected: " << expected << "\n received: " << terminal.text;
}

// The terminal's side of a real line: its stream decoder reads what the board sends, and its
// command polls are answered from a queue, written to the line.
class LineTerminal : public DecoderSink {
public:
    LineTerminal(int fd, const std::vector<std::vector<std::uint8_t>>& replies)
        : m_fd(fd), m_replies(replies.begin(), replies.end()), m_state(runningState()), m_decoder(m_state, *this) {}

    void feed(std::uint8_t b) { m_decoder.feed(b); }
    bool repliesPending() const { return !m_replies.empty(); }

    void receiveTextByte(std::uint8_t b) override { text += static_cast<char>(b); }
    void answerTxPoll() override {}
    void answerCommandPoll() override {
        if (m_replies.empty()) return;
        const std::vector<std::uint8_t>& reply = m_replies.front();
        if (::write(m_fd, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) ADD_FAILURE() << "cannot write to the line";
        m_replies.pop_front();
    }
    void applyStatusFrame(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void showIdentification(std::uint8_t) override {}
    void drawNeedle(std::uint8_t) override {}
    void storeSpectrumLevel(int, std::uint8_t) override {}
    void drawSpectrumFrame() override {}

    std::string text;

private:
    int m_fd;
    std::deque<std::vector<std::uint8_t>> m_replies;
    TerminalState m_state;
    StreamDecoder m_decoder;
};

// The program itself, once: varda-sim replays the sound card's 48 kHz recording in real time on a
// pseudo-terminal, the terminal's side reads the line, and the program stops when the recording
// ends.
TEST(RecordingThroughTheProgram, VardaSimReplaysItOnItsLine) {
    const Recording& r = recordings::kRecordings.back();
    ASSERT_EQ(r.soundCardRate, 48000u) << "the case means the sound card's 48 kHz recording";
    const std::string link = (std::filesystem::temp_directory_path() / ("varda_replay_line_" + std::to_string(::getpid()))).string();
    const std::string path = pathOf(r);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(VARDA_SIM_BINARY, "varda-sim", "--replay", path.c_str(), "--pty", link.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int fd = -1;
    for (int i = 0; i < 500 && fd < 0; ++i) {
        fd = ::open(link.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0) ::usleep(10000);
    }
    ASSERT_GE(fd, 0) << "no line at " << link;
    termios raw{};
    ASSERT_EQ(::tcgetattr(fd, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &raw), 0);

    LineTerminal terminal(fd, settingsFor(r));
    int status = 0;
    bool ended = false;
    // The recording and its second of silence in real time, with room.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd line{fd, POLLIN, 0};
        if (::poll(&line, 1, 50) > 0 && (line.revents & POLLIN) != 0) {
            std::uint8_t bytes[256];
            const ssize_t n = ::read(fd, bytes, sizeof bytes);
            for (ssize_t i = 0; i < n; ++i) terminal.feed(bytes[i]);
        }
        if (::waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
    }
    if (!ended) {
        ::kill(child, SIGTERM);
        ::waitpid(child, &status, 0);
    }
    ::close(fd);
    EXPECT_TRUE(ended) << "varda-sim did not stop at the recording's end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(terminal.repliesPending()) << "the terminal's settings were not all taken";
    const std::string expected = modem::asReceived(r.text);
    EXPECT_LE(modem::characterErrorRate(expected, terminal.text), r.maxCer)
        << r.name << "\n expected: " << expected << "\n received: " << terminal.text;
}

INSTANTIATE_TEST_SUITE_P(Set, Recordings, ::testing::ValuesIn(recordings::kRecordings),
                         [](const ::testing::TestParamInfo<Recording>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace varda
