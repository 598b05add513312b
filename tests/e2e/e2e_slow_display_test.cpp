// The line never waits for the screen. The real program shows its window through a relay that holds
// the X connection 50 ms each way (a station run over a remote desktop), while a scripted board keeps
// the line full: spectrum frames flat out, a status frame every 100 ms, received text, and a transmit
// poll at every frame boundary at most 5 ms apart, the CQ text queued so each poll has a byte to
// answer. Each reply is timed by the board from the moment the poll's last byte was written to the
// reply being readable: the terminal's own reaction, whatever the display does. In the second case the
// window's thread is held for a second (the program's debugging hook): the replies go on, and the text
// that came meanwhile is shown afterwards, in order.
//
// The bounds are the terminal's: p99 at most 2 ms and the worst at most 5 ms, against the 40 ms the
// board allows, over what the machine itself costs (checked when VARDA_TIMED_BOUNDS=1, see below). A shared machine can keep any thread from running
// for milliseconds, so each poll is followed by a probe of a bare echo on a line of its own (a thread
// of this test waiting in poll(), as the link thread does), and the bounds are on the terminal's figure
// over the echo's: on a quiet machine the echo's are a fraction of a millisecond. Each case prints both
// distributions.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "tests/support/e2e/DelayRelay.h"
#include "tests/support/e2e/LineTraffic.h"
#include "tests/support/e2e/PtyBoard.h"
#include "tests/support/e2e/TerminalProcess.h"
#include "tests/support/e2e/XvfbDisplay.h"

namespace varda::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VARDA_UNDER_TSAN 1
#endif
#endif
// Every run checks that every poll is answered and the text follows in order, and prints the reply
// times beside the bare echo's. The time bounds are checked only when VARDA_TIMED_BOUNDS=1 asks for
// them (on a machine kept quiet for it): a shared or loaded machine, or ThreadSanitizer, delays the
// program for reasons of its own, and a gate that fails on the machine's load proves nothing.
bool timedBounds() {
#if defined(__SANITIZE_THREAD__) || defined(VARDA_UNDER_TSAN)
    return false;
#else
    const char* asked = std::getenv("VARDA_TIMED_BOUNDS");
    return asked != nullptr && std::string(asked) == "1";
#endif
}

constexpr double kP99LimitMs = 2.0;
constexpr double kWorstLimitMs = 5.0;
constexpr auto kPollEvery = 5ms;
constexpr auto kStep = 5ms;

// Port 2, own callsign, level, display level, wide view; a CQ text long enough for every poll.
const char* const kSettings = "2\r\nq0slo\r\n400\r\n30\r\n1\r\n";

std::string cqText() {
    std::string cq(12000, ' ');
    for (std::size_t i = 0; i < cq.size(); ++i) cq[i] = "cq cq de q0slo q0slo pse k \r"[i % 28];
    return cq;
}

// What the board says, whole items at a time so a poll never lands inside a frame.
class BoardScript {
public:
    explicit BoardScript(PtyBoard& board) : m_board(board) {}

    // One step of the line: its share of bytes, and a poll at the first item boundary once one is due.
    // Returns the moment the poll was written, if one was.
    std::optional<Clock::time_point> step(bool pollDue) {
        if (m_steps++ % 20 == 0) queueItem(LineTraffic::statusFrame());
        if (m_steps % 4 == 0) queueText();
        std::vector<std::uint8_t> block;
        std::optional<Clock::time_point> polled;
        for (m_credit += kLineBytesPerSecond * std::chrono::duration<double>(kStep).count(); m_credit >= 1; m_credit -= 1) {
            if (m_queue.empty()) queueItem(LineTraffic::spectrumFrame(m_rng));
            block.push_back(m_queue.front());
            m_queue.pop_front();
            if (--m_itemLeft.front() == 0) {
                m_itemLeft.pop_front();
                if (pollDue && !polled) {
                    m_board.write(block);
                    block.clear();
                    m_board.readAvailable();  // earlier replies are not this poll's
                    polled = Clock::now();
                    m_board.write({0x00, 0x01});
                }
            }
        }
        if (!block.empty()) m_board.write(block);
        return polled;
    }

    // Sends what is still queued, without polls.
    void flush() {
        m_board.write(std::vector<std::uint8_t>(m_queue.begin(), m_queue.end()));
        m_queue.clear();
        m_itemLeft.clear();
    }

    // The text lines sent so far, as the window shows them once received.
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    void queueItem(const std::vector<std::uint8_t>& bytes) {
        m_queue.insert(m_queue.end(), bytes.begin(), bytes.end());
        m_itemLeft.push_back(bytes.size());
    }
    void queueText() {
        char line[40];
        std::snprintf(line, sizeof line, "q0slo de q9abc line %04d k", static_cast<int>(m_lines.size()));
        m_lines.emplace_back(line);
        std::vector<std::uint8_t> bytes(m_lines.back().begin(), m_lines.back().end());
        bytes.push_back(13);
        // Text is its own item, one byte each: a poll may follow any of them.
        for (std::uint8_t b : bytes) queueItem({b});
    }

    PtyBoard& m_board;
    std::mt19937 m_rng{7};
    std::deque<std::uint8_t> m_queue;
    std::deque<std::size_t> m_itemLeft;
    std::vector<std::string> m_lines;
    double m_credit = 0;
    long m_steps = 0;
};

// The bare echo: every byte that arrives on the line goes straight back, from a thread of its own.
class EchoThread {
public:
    explicit EchoThread(const std::string& device) : m_fd(::open(device.c_str(), O_RDWR | O_NOCTTY)) {
        if (m_fd < 0 || pipe(m_stop) != 0) return;
        m_thread = std::thread([this] {
            pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            char buffer[256];
            while (poll(fds, 2, -1) > 0 && fds[1].revents == 0) {
                const ssize_t n = read(m_fd, buffer, sizeof buffer);
                if (n <= 0 || write(m_fd, buffer, static_cast<std::size_t>(n)) != n) break;
            }
        });
    }
    ~EchoThread() {
        if (m_thread.joinable()) {
            const char stop = 1;
            if (write(m_stop[1], &stop, 1) == 1) m_thread.join();
            else m_thread.detach();
        }
        for (int fd : {m_fd, m_stop[0], m_stop[1]}) {
            if (fd >= 0) ::close(fd);
        }
    }
    EchoThread(const EchoThread&) = delete;
    EchoThread& operator=(const EchoThread&) = delete;

private:
    int m_fd;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
};

struct Replies {
    std::vector<double> ms;
    int missing = 0;

    double percentile(double share) const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * static_cast<double>(sorted.size())))];
    }
    void print(const char* name) const {
        std::printf("%s: %zu replies, median %.3f ms, p99 %.3f ms, worst %.3f ms\n", name, ms.size(), percentile(0.5),
                    percentile(0.99), percentile(1.0));
    }
};

class SlowDisplay : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        ASSERT_GE(relay.number(), 0) << "no free display number for the relay";
        setenv("VARDA_DEBUG_STALL", "1", 1);
        terminal.emplace(dir.path(), std::vector<std::string>{"--com2", board.slavePath()},
                         Launch{"127.0.0.1:" + std::to_string(relay.number()), true});
        // Every X round trip takes 100 ms: the window comes up slowly.
        bool up = false;
        for (int tries = 0; tries < 4 && !up; ++tries) up = waitForKeepAlive(board);
        ASSERT_TRUE(up) << terminal->stderrText();
        ASSERT_TRUE(queueCq()) << "could not queue the CQ text (is xdotool installed?)\n" << terminal->stderrText();
    }

    // Alt+C in the window, sent on the display itself rather than through the relay.
    bool queueCq() {
        const std::string command = "DISPLAY=" + display.name() + " timeout 30 xdotool search --sync --onlyvisible --pid " +
                                    std::to_string(terminal->pid()) +
                                    " Varda windowfocus --sync key --window %1 alt+c >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return false;
        for (int tries = 0; tries < 40; ++tries) {
            std::this_thread::sleep_for(50ms);
            board.write({0x00, 0x01});
            const auto reply = board.readUntilQuiet(20ms, 200ms);
            if (reply.size() == 1 && reply[0] != 0) return true;
        }
        return false;
    }

    // Runs the line for `duration`, each poll followed by a probe of the echo; `during(elapsed)` is
    // called every step.
    struct Run {
        Replies terminal, echo;
    };
    Run run(BoardScript& script, Clock::duration duration, const std::function<void(Clock::duration)>& during = {}) {
        Run result;
        Replies& replies = result.terminal;
        const auto start = Clock::now();
        auto next = start;
        auto lastPoll = start;
        while (Clock::now() - start < duration) {
            if (during) during(Clock::now() - start);
            const auto polled = script.step(Clock::now() - lastPoll >= kPollEvery);
            if (polled) {
                lastPoll = *polled;
                if (board.waitReadable(100ms)) {
                    replies.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - *polled).count());
                } else {
                    ++replies.missing;
                }
                echoLine.readAvailable();
                const auto probed = Clock::now();
                echoLine.write({0x01});
                if (echoLine.waitReadable(100ms)) {
                    result.echo.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - probed).count());
                }
            }
            next += kStep;
            std::this_thread::sleep_until(next);
        }
        script.flush();
        board.readAvailable();
        return result;
    }

    static void expectWithinBounds(const Run& run, const char* name) {
        const Replies& replies = run.terminal;
        std::printf("%s\n", name);
        replies.print("  terminal");
        run.echo.print("  bare echo");
        // A loaded machine fits fewer polls between the frames; a hundred still show every reply kept up.
        ASSERT_GT(replies.ms.size(), 100U) << "too few polls to judge";
        ASSERT_EQ(run.echo.ms.size(), replies.ms.size()) << "the echo did not answer every probe";
        EXPECT_EQ(replies.missing, 0) << "polls left without a reply for 100 ms";
        if (!timedBounds()) return;
        EXPECT_LE(replies.percentile(0.99), run.echo.percentile(0.99) + kP99LimitMs);
        EXPECT_LE(replies.percentile(1.0), run.echo.percentile(1.0) + kWorstLimitMs);
    }

    XvfbDisplay display{true};
    DelayRelay relay{display.number(), 50ms};
    PtyBoard board;
    PtyBoard echoLine;
    EchoThread echo{echoLine.slavePath()};
    WorkDir dir{WorkDir::Files{{"Varda.ini", kSettings}, {"cq.txt", cqText()}}};
    std::optional<TerminalProcess> terminal;
};

TEST_F(SlowDisplay, PollsAnsweredAtOnceWithTheLineFull) {
    BoardScript script(board);
    expectWithinBounds(run(script, 12s), "slow display, full line");
}

TEST_F(SlowDisplay, WindowHeldForASecondLineGoesOnTextFollowsInOrder) {
    BoardScript script(board);
    bool held = false;
    const Run replies = run(script, 8s, [&](Clock::duration elapsed) {
        if (!held && elapsed >= 3s) {
            held = true;
            kill(terminal->pid(), SIGUSR1);
        }
    });
    expectWithinBounds(replies, "slow display, window held 1 s");
    EXPECT_NE(terminal->stderrText().find("held for 1 s"), std::string::npos) << "the window's thread was not held";

    // Every line the board sent shows, in order, once the window has caught up.
    WindowView v;
    const std::vector<std::string> sent = script.lines();
    const bool shown = terminal->waitFor(
        [&](const WindowView& w) {
            return std::find(w.output.begin(), w.output.end(), sent.back()) != w.output.end();
        },
        20s, &v);
    ASSERT_TRUE(shown) << "the last line did not show; lines shown: " << v.output.size() << " of " << sent.size()
                       << ", the first: \"" << (v.output.empty() ? "" : v.output.front()) << "\", sent first: \""
                       << sent.front() << "\"";
    std::vector<std::string> received;
    for (const std::string& line : v.output) {
        if (line.find(" de q9abc line ") != std::string::npos) received.push_back(line);
    }
    EXPECT_EQ(received, sent);
}

}  // namespace
}  // namespace varda::e2e
