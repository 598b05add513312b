// How far the SNR the receiver reports after an over lies from the SNR the noise was set for: each
// point the mean error over ten seeds and the worst seed, in dB (goal: within 1 dB). The over is
// 300 characters at 31.25 baud (62.5 and 125 baud for the QPSK rows marked so), read after five
// seconds of noise alone, so an estimate that counted the fade-out would show here. Rows with an
// offset run with AFC on and the sender that far from the tuned frequency.
//
// The figure, not the time, is the measurement; it takes about half a minute:
//   nice build/bench/bench_modem_snr
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "tests/sim/support/Loopback.h"

namespace {

using varda::modem::LoopbackRun;
using varda::modem::PskMode;

constexpr int kSeeds = 10;

void snrError(benchmark::State& state, PskMode mode, double baud, double offsetHz) {
    const double snrDb = static_cast<double>(state.range(0));
    double mean = 0.0;
    double worst = 0.0;
    for (auto _ : state) {
        mean = 0.0;
        worst = 0.0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            LoopbackRun run;
            run.mode = mode;
            run.baud = baud;
            run.snrDb = snrDb;
            run.squelch = true;
            run.tailSeconds = 5.0;
            run.seed = static_cast<std::uint64_t>(seed);
            if (offsetHz != 0.0) {
                run.offsetHz = offsetHz;
                run.afc = true;
            }
            const double error = varda::modem::runLoopback(run, varda::modem::sampleText(300)).snrEstimate - snrDb;
            mean += error / kSeeds;
            if (std::abs(error) > std::abs(worst)) worst = error;
        }
    }
    std::printf("%-6s %6.2f baud %+4.0f Hz %+5.1f dB: mean error %+.2f dB, worst seed %+.2f dB\n",
                mode == PskMode::Qpsk ? "QPSK" : "BPSK", baud, offsetHz, snrDb, mean, worst);
    state.counters["mean_error_dB"] = mean;
    state.counters["worst_error_dB"] = worst;
}

void levels(benchmark::internal::Benchmark* b) {
    for (const int db : {-5, 0, 5, 10, 15, 20}) b->Arg(db);
    b->Iterations(1)->Unit(benchmark::kSecond);
}

BENCHMARK_CAPTURE(snrError, BPSK31, PskMode::Bpsk, 31.25, 0.0)->Apply(levels);
BENCHMARK_CAPTURE(snrError, QPSK31, PskMode::Qpsk, 31.25, 0.0)->Apply(levels);
BENCHMARK_CAPTURE(snrError, QPSK31_up3Hz_AFC, PskMode::Qpsk, 31.25, 3.0)->Apply(levels);
BENCHMARK_CAPTURE(snrError, BPSK31_down5Hz_AFC, PskMode::Bpsk, 31.25, -5.0)->Apply(levels);
BENCHMARK_CAPTURE(snrError, QPSK63, PskMode::Qpsk, 62.5, 0.0)->Apply(levels);
BENCHMARK_CAPTURE(snrError, QPSK125, PskMode::Qpsk, 125.0, 0.0)->Apply(levels);

}  // namespace
