// Poll-to-reply latency of the real program: a scripted board writes a command poll while a code is
// pending and times the first byte of the reply. The terminal reads on arrival rather than on a 10 ms
// polling timer (which would average 5 ms).
//
// Three paths to the board: the bare pseudo-terminal, and ser2net on the loopback in front of it, as
// raw TCP and as Telnet with serial control. The pseudo-terminal runs first and is the baseline: each
// network path reports its median as a ratio to it and as the time it adds (goal: at most 1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/e2e/PtyBoard.h"
#include "tests/support/e2e/Ser2net.h"
#include "tests/support/e2e/TerminalProcess.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using varda::e2e::Ser2net;

enum Path { kPty, kRawTcp, kRfc2217 };

double g_ptyMedianUs = 0.0;

void BM_CommandPollToReply(benchmark::State& state) {
    const auto path = static_cast<Path>(state.range(0));
    varda::e2e::PtyBoard board;
    std::unique_ptr<Ser2net> server;
    std::string device = board.slavePath();
    if (path != kPty) {
        if (Ser2net::program().empty()) {
            state.SkipWithError("ser2net is not installed");
            return;
        }
        server = std::make_unique<Ser2net>(board.slavePath(), path == kRfc2217 ? Ser2net::Mode::Rfc2217 : Ser2net::Mode::Raw);
        device = server->address();
    }
    const varda::e2e::WorkDir dir(varda::e2e::WorkDir::Files{{"Varda.ini", "2\r\nq0lat\r\n400\r\n30\r\n0\r\n"}});
    varda::e2e::TerminalProcess terminal(dir.path(), {"--com2", device});
    if (!terminal.waitFor([](const varda::e2e::WindowView& w) { return w.get("window.visible") == "1"; }, 15s)) {
        state.SkipWithError("terminal did not start");
        return;
    }
    // Collect what the start-up left pending and wait for the keep-alive to begin (once the tick count
    // has passed ten after the start-up's last command).
    bool keepAlive = false;
    for (int tries = 0; tries < 40 && !keepAlive; ++tries) {
        std::this_thread::sleep_for(110ms);
        board.write({0x00, 0x02});
        const auto reply = board.readUntilQuiet(20ms, 100ms);
        keepAlive = reply == std::vector<std::uint8_t>{0x00, 0x09};
    }
    if (!keepAlive) {
        state.SkipWithError("no keep-alive");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        // The keep-alive code is stored again within 100 ms of each delivery: poll once one is pending.
        std::this_thread::sleep_for(110ms);
        const auto start = Clock::now();
        board.write({0x00, 0x02});
        if (!board.waitReadable(1000ms)) {
            state.SkipWithError("no reply");
            return;
        }
        const auto first = Clock::now();
        board.readUntilQuiet(5ms, 50ms);
        const double us = std::chrono::duration<double, std::micro>(first - start).count();
        micros.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    std::sort(micros.begin(), micros.end());
    const double median = micros[micros.size() / 2];
    state.counters["median_us"] = median;
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["median_vs_10ms_poll"] = median / 5000.0;
    if (path == kPty) {
        g_ptyMedianUs = median;
    } else if (g_ptyMedianUs > 0.0) {
        state.counters["median_vs_pty"] = median / g_ptyMedianUs;
        state.counters["added_median_us"] = median - g_ptyMedianUs;
    }
}
BENCHMARK(BM_CommandPollToReply)
    ->ArgName("path")  // 0 pseudo-terminal, 1 ser2net raw TCP, 2 ser2net RFC 2217
    ->Arg(kPty)
    ->Arg(kRawTcp)
    ->Arg(kRfc2217)
    ->Iterations(500)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
