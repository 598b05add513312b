// Character error rate against SNR (in 3 kHz) for BPSK31 and QPSK31, each station off tune by a few
// hertz with AFC on, at least 2000 characters per point. The CER_pct column is the result; the
// anchors at 2 %: about -12.5 dB for an ideal differential BPSK31 receiver, -11 to -11.5 dB for good
// ones, -9 dB for typical ones. Each point runs once (the figure, not the time, is the measurement).
// The squelch is open, so a few characters decoded while AFC pulls in at the start count as errors
// (the floor of about 0.2 % at high SNR).
#include <benchmark/benchmark.h>

#include <string>

#include "tests/sim/support/Loopback.h"

namespace {

using varda::sim::LoopbackRun;
using varda::sim::PskMode;

struct Series {
    const char* name;
    PskMode mode;
    double offsetHz;
};

void measure(benchmark::State& state, Series series, int snrDb) {
    LoopbackRun run;
    run.mode = series.mode;
    run.snrDb = snrDb;
    run.offsetHz = series.offsetHz;
    run.afc = true;
    run.seed = static_cast<std::uint64_t>(100 - snrDb);
    const std::string text = varda::sim::sampleText(2000);
    varda::sim::LoopbackResult result;
    for (auto _ : state) result = varda::sim::runLoopback(run, text);
    state.counters["CER_pct"] = 100.0 * result.cer;
    state.counters["chars"] = static_cast<double>(result.expected.size());
    state.counters["afc_Hz"] = result.finalFrequency - run.frequency;
}

const bool registered = [] {
    // QPSK's own carrier detect (and so its AFC) works down to about -10 dB; the second QPSK series
    // shows what an offset beyond its fine discriminator costs below that.
    const Series series[] = {{"BPSK31_7Hz", PskMode::Bpsk, 7.0}, {"QPSK31_3Hz", PskMode::Qpsk, 3.0}, {"QPSK31_6Hz", PskMode::Qpsk, 6.0}};
    for (const auto& s : series) {
        for (int snr = -15; snr <= -5; ++snr) {
            benchmark::RegisterBenchmark((std::string(s.name) + "/snr:" + std::to_string(snr)).c_str(), measure, s, snr)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
