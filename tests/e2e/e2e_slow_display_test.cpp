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
// board allows. Each case prints the distribution it saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

#include "tests/e2e/support/DelayRelay.h"
#include "tests/e2e/support/LineTraffic.h"
#include "tests/e2e/support/PtyBoard.h"
#include "tests/e2e/support/TerminalProcess.h"
#include "tests/e2e/support/XvfbDisplay.h"

namespace varda::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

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
        if (m_steps % 10 == 0) queueText();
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

    // Runs the line for `duration`; `during(elapsed)` is called every step.
    Replies run(BoardScript& script, Clock::duration duration, const std::function<void(Clock::duration)>& during = {}) {
        Replies replies;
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
            }
            next += kStep;
            std::this_thread::sleep_until(next);
        }
        board.readAvailable();
        return replies;
    }

    static void expectWithinBounds(const Replies& replies) {
        ASSERT_GT(replies.ms.size(), 200U) << "too few polls to judge";
        EXPECT_EQ(replies.missing, 0) << "polls left without a reply for 100 ms";
        EXPECT_LE(replies.percentile(0.99), kP99LimitMs);
        EXPECT_LE(replies.percentile(1.0), kWorstLimitMs);
    }

    XvfbDisplay display{true};
    DelayRelay relay{display.number(), 50ms};
    PtyBoard board;
    WorkDir dir{WorkDir::Files{{"Varda.ini", kSettings}, {"cq.txt", cqText()}}};
    std::optional<TerminalProcess> terminal;
};

TEST_F(SlowDisplay, PollsAnsweredAtOnceWithTheLineFull) {
    BoardScript script(board);
    const Replies replies = run(script, 12s);
    replies.print("slow display, full line");
    expectWithinBounds(replies);
}

TEST_F(SlowDisplay, WindowHeldForASecondLineGoesOnTextFollowsInOrder) {
    BoardScript script(board);
    bool held = false;
    const Replies replies = run(script, 8s, [&](Clock::duration elapsed) {
        if (!held && elapsed >= 3s) {
            held = true;
            kill(terminal->pid(), SIGUSR1);
        }
    });
    replies.print("slow display, window held 1 s");
    expectWithinBounds(replies);
    EXPECT_NE(terminal->stderrText().find("held for 1 s"), std::string::npos) << "the window's thread was not held";

    // Every line the board sent shows, in order, once the window has caught up.
    WindowView v;
    const std::vector<std::string> sent = script.lines();
    const bool shown = terminal->waitFor(
        [&](const WindowView& w) {
            return std::find(w.output.begin(), w.output.end(), sent.back()) != w.output.end();
        },
        20s, &v);
    ASSERT_TRUE(shown) << "the last line did not show; lines shown: " << v.output.size() << " of " << sent.size();
    std::vector<std::string> received;
    for (const std::string& line : v.output) {
        if (line.find(" de q9abc line ") != std::string::npos) received.push_back(line);
    }
    EXPECT_EQ(received, sent);
}

}  // namespace
}  // namespace varda::e2e
