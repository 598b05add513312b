// Processor time of the real program on an X display (its own Xvfb) while a scripted board keeps the
// line full, as a share of one core. Measured from outside: the time the process's threads ran, read
// from /proc with nanosecond resolution, over a fixed stretch of wall time.
//
//   board_mix          the simulated board's traffic with spectrum frames flat out (goal: at most 3 %)
//   spectrum_only      spectrum frames back to back, and the board's command polls
//   *_text             the line full of received text: ASCII, the codes 128-255, random bytes but 0;
//                      `vs_ascii` is the cost against ASCII text (goal: at most 2; random bytes at most
//                      10 % of a core)
//   snapshot           the board mix again with --snapshot on; `vs_no_snapshot` against the board mix
//                      without it (goal: at most 2)
//   snapshot_text      ASCII text filling the line with --snapshot on (some 100 KB of received text by
//                      the end), `vs_no_snapshot` against ASCII text without it: the snapshot's cost
//                      must not grow with the text held
//   waterfall          the board mix with the waterfall window open (remembered open in the run's
//                      per-user settings); `vs_closed` against the board mix with it closed. The goal
//                      of the board mix holds with it open too.
//
// Counters: `core_share`, the share of one core; for a ratio, `baseline_share` of the terminal that ran
// beside it on a line of its own over the same stretch of time, so both saw the same machine. The
// machine may be shared: run with --benchmark_repetitions=N and read the mean and the max.
// `probe_wake_us` tells how quiet the machine was over the stretch: the processor time, in
// microseconds, of one round trip of a byte between two threads of the benchmark, taken every 10 ms.
// On a virtual machine whose host is busy, every wake-up costs several times its quiet price, the
// terminal's too (it wakes a few hundred times a second), and the processor time counted for the terminal
// grows with it although it did the same work.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/e2e/LineTraffic.h"
#include "tests/support/e2e/PtyBoard.h"
#include "tests/support/e2e/TerminalProcess.h"
#include "tests/support/e2e/XvfbDisplay.h"

namespace {

using namespace std::chrono_literals;
using varda::e2e::Traffic;

constexpr auto kWarmUp = 2s;
constexpr auto kMeasured = 8s;

varda::e2e::XvfbDisplay& display() {
    static varda::e2e::XvfbDisplay server;
    return server;
}

// Time the process has run on a processor, in seconds: all of its threads (the painter's helpers and the
// display connection's reader run beside the window's own), each read from /proc with nanosecond
// resolution. A thread that ends within the stretch measured takes its time with it; the program's
// threads live as long as it does.
double cpuSeconds(pid_t pid) {
    double nanoseconds = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "schedstat");
        double ran = 0;
        if (in >> ran) nanoseconds += ran;
    }
    return nanoseconds / 1e9;
}

std::int64_t threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Two threads hand a byte back and forth through pipes every 10 ms and add up the processor time each
// round trip took them both.
class WakeProbe {
public:
    struct Reading {
        std::int64_t rounds = 0;
        std::int64_t nanoseconds = 0;
    };

    WakeProbe() {
        if (pipe(m_there) != 0 || pipe(m_back) != 0) return;
        m_echo = std::thread([this] { echo(); });
        m_ping = std::thread([this] { ping(); });
    }
    ~WakeProbe() {
        m_stop = true;
        if (m_ping.joinable()) m_ping.join();
        // The echo thread ends when its pipe closes.
        if (m_there[1] >= 0) close(m_there[1]);
        if (m_echo.joinable()) m_echo.join();
        for (int fd : {m_there[0], m_back[0], m_back[1]}) {
            if (fd >= 0) close(fd);
        }
    }
    WakeProbe(const WakeProbe&) = delete;
    WakeProbe& operator=(const WakeProbe&) = delete;

    Reading reading() const { return {m_rounds.load(), m_nanoseconds.load()}; }

    // Microseconds of processor time per round trip between two readings.
    static double microsecondsPerRound(const Reading& from, const Reading& to) {
        const std::int64_t rounds = to.rounds - from.rounds;
        return rounds > 0 ? static_cast<double>(to.nanoseconds - from.nanoseconds) / static_cast<double>(rounds) / 1e3 : 0;
    }

private:
    // Adds the calling thread's processor time since `last` and moves `last` on.
    void addTimeSince(std::int64_t& last) {
        const std::int64_t now = threadCpuNanoseconds();
        m_nanoseconds += now - last;
        last = now;
    }
    void echo() {
        std::int64_t last = threadCpuNanoseconds();
        char byte = 0;
        while (read(m_there[0], &byte, 1) == 1 && write(m_back[1], &byte, 1) == 1) addTimeSince(last);
    }
    void ping() {
        std::int64_t last = threadCpuNanoseconds();
        char byte = 'p';
        while (!m_stop) {
            if (write(m_there[1], &byte, 1) != 1 || read(m_back[0], &byte, 1) != 1) return;
            addTimeSince(last);
            ++m_rounds;
            std::this_thread::sleep_for(10ms);
        }
    }

    int m_there[2] = {-1, -1};
    int m_back[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::atomic<std::int64_t> m_rounds{0};
    std::atomic<std::int64_t> m_nanoseconds{0};
    std::thread m_echo;
    std::thread m_ping;
};

// One terminal on its own line, started and answering.
struct Subject {
    varda::e2e::PtyBoard board;
    varda::e2e::WorkDir dir;
    varda::e2e::TerminalProcess terminal;
    varda::e2e::LineTraffic stream;

    Subject(Traffic traffic, bool snapshot, bool waterfall = false)
        : dir(workDir(waterfall)),
          terminal(dir.path(), {"--com2", board.slavePath()}, {display().name(), snapshot}),
          stream(traffic) {}

    static varda::e2e::WorkDir::Files workDir(bool waterfall) {
        varda::e2e::WorkDir::Files files{{"Varda.ini", "2\r\nq0cpu\r\n400\r\n30\r\n1\r\n"}};
        // The program reads its per-user settings under the run's own configuration folder.
        if (waterfall) files["config/varda/varda.conf"] = "[extras]\nwaterfall=true\n";
        return files;
    }
};

// The subject's share of a core and, when given, a baseline's measured beside it over the same
// stretch of time: both see the same machine, so their ratio holds on a busy one too.
void BM_LineRate(benchmark::State& state, Traffic traffic, bool snapshot, std::optional<Traffic> baseline,
                 const char* ratio, bool waterfall = false) {
    if (display().name().empty()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    for (auto _ : state) {
        std::vector<std::unique_ptr<Subject>> subjects;
        subjects.push_back(std::make_unique<Subject>(traffic, snapshot, waterfall));
        if (baseline) subjects.push_back(std::make_unique<Subject>(*baseline, false));
        std::vector<varda::e2e::FedLine> lines;
        for (auto& subject : subjects) {
            if (!varda::e2e::waitForKeepAlive(subject->board)) {
                state.SkipWithError("terminal did not start");
                return;
            }
            lines.push_back({subject->board, subject->stream});
        }
        varda::e2e::feedLines(lines, kWarmUp);
        const WakeProbe probe;
        const WakeProbe::Reading probeBefore = probe.reading();
        std::vector<double> before;
        for (auto& subject : subjects) before.push_back(cpuSeconds(subject->terminal.pid()));
        const auto start = std::chrono::steady_clock::now();
        varda::e2e::feedLines(lines, kMeasured);
        const WakeProbe::Reading probeAfter = probe.reading();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::vector<double> shares;
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            shares.push_back((cpuSeconds(subjects[i]->terminal.pid()) - before[i]) / wall);
            if (!subjects[i]->terminal.running()) {
                state.SkipWithError("terminal ended");
                return;
            }
        }
        state.SetIterationTime(wall);
        state.counters["core_share"] = shares[0];
        state.counters["probe_wake_us"] = WakeProbe::microsecondsPerRound(probeBefore, probeAfter);
        if (baseline && shares[1] > 0) {
            state.counters["baseline_share"] = shares[1];
            state.counters[ratio] = shares[0] / shares[1];
        }
    }
}

BENCHMARK_CAPTURE(BM_LineRate, board_mix, Traffic::Board, false, std::nullopt, nullptr)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_LineRate, spectrum_only, Traffic::Spectrum, false, std::nullopt, nullptr)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_LineRate, ascii_text, Traffic::AsciiText, false, std::nullopt, nullptr)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_LineRate, high_text, Traffic::HighText, false, Traffic::AsciiText, "vs_ascii")->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_LineRate, random_text, Traffic::RandomBytes, false, Traffic::AsciiText, "vs_ascii")->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_LineRate, snapshot, Traffic::Board, true, Traffic::Board, "vs_no_snapshot")->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_LineRate, waterfall, Traffic::Board, false, Traffic::Board, "vs_closed", true)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_LineRate, snapshot_text, Traffic::AsciiText, true, Traffic::AsciiText, "vs_no_snapshot")->Iterations(1)->UseManualTime();

}  // namespace
