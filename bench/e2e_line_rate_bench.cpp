// Processor time of the real program on an X display (its own Xvfb) while a scripted board keeps the
// line full, as a share of one core. Measured from outside: user plus system time of the process,
// read from /proc with nanosecond resolution, over a fixed stretch of wall time.
//
//   board_mix          the simulated board's traffic with spectrum frames flat out (goal: at most 3 %)
//   *_text             the line full of received text: ASCII, the codes 128-255, random bytes but 0;
//                      `vs_ascii` is the cost per byte against ASCII text (goal: at most 2)
//   snapshot           the board mix again with --snapshot on; `vs_no_snapshot` against board_mix
//
// The machine may be shared: run with --benchmark_repetitions=N and read the mean and the max.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "tests/e2e/support/LineTraffic.h"
#include "tests/e2e/support/PtyBoard.h"
#include "tests/e2e/support/TerminalProcess.h"
#include "tests/e2e/support/XvfbDisplay.h"

namespace {

using namespace std::chrono_literals;
using varda::e2e::Traffic;

constexpr auto kWarmUp = 2s;
constexpr auto kMeasured = 8s;

varda::e2e::XvfbDisplay& display() {
    static varda::e2e::XvfbDisplay server;
    return server;
}

// Time the process has run on a processor, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = 0;
    in >> nanoseconds;
    return nanoseconds / 1e9;
}

// The terminal is up once its keep-alive answers a command poll.
bool waitForKeepAlive(varda::e2e::PtyBoard& board) {
    for (int tries = 0; tries < 100; ++tries) {
        std::this_thread::sleep_for(110ms);
        board.write({0x00, 0x02});
        if (board.readUntilQuiet(20ms, 100ms) == std::vector<std::uint8_t>{0x00, 0x09}) return true;
    }
    return false;
}

std::map<std::string, double> g_share;

void BM_LineRate(benchmark::State& state, const char* name, Traffic traffic, bool snapshot, const char* baseline) {
    if (display().name().empty()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    double share = 0;
    for (auto _ : state) {
        varda::e2e::PtyBoard board;
        const std::string dir = varda::e2e::makeWorkDir({{"Varda.ini", "2\r\nq0cpu\r\n400\r\n30\r\n1\r\n"}});
        varda::e2e::TerminalProcess terminal(dir, {"--com2", board.slavePath()}, {display().name(), snapshot});
        if (!waitForKeepAlive(board)) {
            state.SkipWithError("terminal did not start");
            return;
        }
        varda::e2e::LineTraffic stream(traffic);
        varda::e2e::feedLine(board, stream, kWarmUp);
        const double before = cpuSeconds(terminal.pid());
        const auto start = std::chrono::steady_clock::now();
        varda::e2e::feedLine(board, stream, kMeasured);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        share = (cpuSeconds(terminal.pid()) - before) / wall;
        if (!terminal.running()) {
            state.SkipWithError("terminal ended");
            return;
        }
        state.SetIterationTime(wall);
    }
    state.counters["core_share"] = share;
    g_share[name] = share;
    if (baseline) {
        const auto it = g_share.find(baseline);
        if (it != g_share.end() && it->second > 0) state.counters["vs_baseline"] = share / it->second;
    }
}

// Baselines run before the figures that refer to them.
BENCHMARK_CAPTURE(BM_LineRate, board_mix, "board_mix", Traffic::Board, false, nullptr)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_LineRate, spectrum_only, "spectrum_only", Traffic::Spectrum, false, nullptr)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_LineRate, ascii_text, "ascii_text", Traffic::AsciiText, false, nullptr)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_LineRate, high_text, "high_text", Traffic::HighText, false, "ascii_text")->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_LineRate, random_text, "random_text", Traffic::RandomBytes, false, "ascii_text")->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_LineRate, snapshot, "snapshot", Traffic::Board, true, "board_mix")->Iterations(1)->UseManualTime();

}  // namespace
