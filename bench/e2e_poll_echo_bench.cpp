// Poll-to-reply latency of the real program on an X display (its own Xvfb), against a bare Qt serial
// echo on the same kind of pseudo-terminal, measured side by side in one run: the probes alternate
// between the two, so both see the same machine at the same time. A probe is the board's poll; its
// latency runs from writing the poll to the first byte of the reply being readable.
//
//   command_*   command polls, while the keep-alive code is pending
//   transmit_*  transmit polls while the CQ text is queued: each reply carries a byte of it, and the
//               count of queued bytes in the status bar changes with every receive event
//   *_idle      nothing else on the line
//   *_spectrum  spectrum frames back to back at the line rate (115200 baud) to both; as on a full
//               line, a poll goes out between two frames
//
// Counters: median and p99 of both in microseconds, and `median_ratio`, `p99_ratio` (terminal over
// echo; goals at most 1.2 and 1.5). VARDA_LATENCY_PROBES sets the number of probes per program;
// VARDA_BUSY_PROCESSES (default 0) starts that many processes that only spin while the probes run, for
// the figures on a busy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/e2e/LineTraffic.h"
#include "tests/support/e2e/PtyBoard.h"
#include "tests/support/e2e/TerminalProcess.h"
#include "tests/support/e2e/XvfbDisplay.h"

#ifndef SERIAL_ECHO_BINARY
#error "SERIAL_ECHO_BINARY must name the bare serial echo"
#endif

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

enum class Poll { Command, Transmit };

int envCount(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : fallback;
}

int probesPerProgram() { return std::max(20, envCount("VARDA_LATENCY_PROBES", 300)); }

// Processes that keep the processors busy while they live.
class Spinners {
public:
    explicit Spinners(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Gone with the benchmark, however it ends.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() == 1) _exit(0);
                volatile unsigned long turns = 0;
                for (;;) turns = turns + 1;
            }
            if (pid > 0) m_pids.push_back(pid);
        }
    }
    ~Spinners() {
        for (const pid_t pid : m_pids) kill(pid, SIGKILL);
        for (const pid_t pid : m_pids) waitpid(pid, nullptr, 0);
    }
    Spinners(const Spinners&) = delete;
    Spinners& operator=(const Spinners&) = delete;

private:
    std::vector<pid_t> m_pids;
};

// The echo as a child process on its own pseudo-terminal.
class Echo {
public:
    explicit Echo(const std::string& device) {
        m_pid = fork();
        if (m_pid == 0) {
            execl(SERIAL_ECHO_BINARY, SERIAL_ECHO_BINARY, device.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Echo() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    Echo(const Echo&) = delete;
    Echo& operator=(const Echo&) = delete;

private:
    pid_t m_pid = -1;
};

// One program's end of the line: spectrum frames (or nothing) in 10 ms blocks, and the probes.
struct Line {
    varda::e2e::PtyBoard board;
    std::deque<std::uint8_t> queue;
    std::size_t frameLeft = 0;  // bytes of the frame on the line not yet sent
    double credit = 0;
    std::mt19937 rng{5};
    std::vector<double> micros;

    // Sends the next block; a due probe goes out at the first frame boundary, or at once on an idle
    // line. Returns the moment the probe was written, if it was.
    std::optional<Clock::time_point> sendBlock(bool spectrum, bool probeDue, const std::vector<std::uint8_t>& poll) {
        std::vector<std::uint8_t> block;
        std::optional<Clock::time_point> probed;
        const auto sendProbe = [&] {
            if (!block.empty()) board.write(block);
            block.clear();
            board.readAvailable();  // earlier replies are not this probe's
            probed = Clock::now();
            board.write(poll);
        };
        if (!spectrum) {
            if (probeDue) sendProbe();
            return probed;
        }
        for (credit += varda::e2e::kLineBytesPerSecond / 100.0; credit >= 1; credit -= 1) {
            if (queue.empty()) {
                const auto frame = varda::e2e::LineTraffic::spectrumFrame(rng);
                queue.insert(queue.end(), frame.begin(), frame.end());
                frameLeft = frame.size();
            }
            block.push_back(queue.front());
            queue.pop_front();
            if (--frameLeft == 0 && probeDue && !probed) sendProbe();
        }
        if (!block.empty()) board.write(block);
        return probed;
    }
};

// Queues the CQ text as the operator does: Alt+C in the window.
bool queueCqText(varda::e2e::PtyBoard& board, pid_t terminal, const std::string& display) {
    // The virtual display has no window manager: the window is given the focus, and the key is sent
    // to it directly.
    const std::string command = "DISPLAY=" + display + " timeout 20 xdotool search --sync --onlyvisible --pid " +
                                std::to_string(terminal) + " Varda windowfocus --sync key --window %1 alt+c >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    // Text flows once a transmit poll is answered with something other than a command.
    for (int tries = 0; tries < 20; ++tries) {
        std::this_thread::sleep_for(50ms);
        board.write({0x00, 0x01});
        const auto reply = board.readUntilQuiet(20ms, 100ms);
        if (reply.size() == 1 && reply[0] != 0) return true;
    }
    return false;
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

void BM_PollToReply(benchmark::State& state, Poll poll, bool spectrum) {
    static varda::e2e::XvfbDisplay display;
    if (display.name().empty()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    for (auto _ : state) {
        Line terminalLine, echoLine;
        std::string cq(9000, ' ');
        for (std::size_t i = 0; i < cq.size(); ++i) cq[i] = "cq cq de q0lat q0lat pse k \r"[i % 28];
        const varda::e2e::WorkDir dir(varda::e2e::WorkDir::Files{{"Varda.ini", "2\r\nq0lat\r\n400\r\n30\r\n1\r\n"}, {"cq.txt", cq}});
        varda::e2e::TerminalProcess terminal(dir.path(), {"--com2", terminalLine.board.slavePath()}, {display.name(), false});
        Echo echo(echoLine.board.slavePath());
        if (!varda::e2e::waitForKeepAlive(terminalLine.board)) {
            state.SkipWithError("terminal did not start");
            return;
        }
        if (poll == Poll::Transmit && !queueCqText(terminalLine.board, terminal.pid(), display.name())) {
            state.SkipWithError("could not queue the CQ text (is xdotool installed?)");
            return;
        }
        const std::vector<std::uint8_t> probe{0x00, static_cast<std::uint8_t>(poll == Poll::Command ? 2 : 1)};
        const int probes = probesPerProgram();
        const Spinners busy(envCount("VARDA_BUSY_PROCESSES", 0));
        // Alternately one program, then the other, every 80 ms: a command poll finds the keep-alive
        // code stored again (within 100 ms of its delivery, and the last start-up poll delivered one).
        auto next = Clock::now();
        auto probeAt = next + 80ms;
        bool terminalsTurn = false;
        while (static_cast<int>(echoLine.micros.size()) < probes) {
            // One probe per turn: the other program's comes a turn later, after the same quiet time.
            const Line* turn = Clock::now() < probeAt ? nullptr : terminalsTurn ? &terminalLine : &echoLine;
            for (Line* line : {&terminalLine, &echoLine}) {
                const auto probed = line->sendBlock(spectrum, line == turn, probe);
                if (!probed) continue;
                if (!line->board.waitReadable(1000ms)) {
                    state.SkipWithError(line == &terminalLine ? "the terminal did not answer" : "the echo did not answer");
                    return;
                }
                line->micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - *probed).count());
                terminalsTurn = !terminalsTurn;
                probeAt += 80ms;
            }
            terminalLine.board.readAvailable();
            echoLine.board.readAvailable();
            next += 10ms;
            std::this_thread::sleep_until(next);
        }
        state.SetIterationTime(1);
        const double terminalMedian = percentile(terminalLine.micros, 0.5), echoMedian = percentile(echoLine.micros, 0.5);
        const double terminalP99 = percentile(terminalLine.micros, 0.99), echoP99 = percentile(echoLine.micros, 0.99);
        state.counters["median_us"] = terminalMedian;
        state.counters["p99_us"] = terminalP99;
        state.counters["echo_median_us"] = echoMedian;
        state.counters["echo_p99_us"] = echoP99;
        state.counters["median_ratio"] = terminalMedian / echoMedian;
        state.counters["p99_ratio"] = terminalP99 / echoP99;
    }
}
BENCHMARK_CAPTURE(BM_PollToReply, command_idle, Poll::Command, false)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_PollToReply, command_spectrum, Poll::Command, true)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_PollToReply, transmit_idle, Poll::Transmit, false)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_PollToReply, transmit_spectrum, Poll::Transmit, true)->Iterations(1)->UseManualTime();

}  // namespace
