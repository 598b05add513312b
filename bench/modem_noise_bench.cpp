// The receiver on noise alone, as long as an operator may leave it tuned to an empty frequency, AFC
// and squelch on, the audio fed 512 samples (64 ms) at a time. Per mode, over VARDA_SEEDS seeds
// (default 6) of VARDA_NOISE_MINUTES minutes each (default 20, so two hours a mode):
// - `openings_per_hour` of carrier detect (`dcd_openings` in all, `open_s` seconds open in all,
//   `chars_through_squelch`); goal at most one an hour;
// - `wander_Hz`, the largest distance of the tuned frequency from where it was set, worst seed
//   (`mean_wander_Hz` the mean of the seeds' largest); goal at most 0.5 Hz.
// The figures, not the times, are the measurement:
//   nice build/bench/bench_modem_noise
//   VARDA_SEEDS=3 VARDA_NOISE_MINUTES=10 nice build/bench/bench_modem_noise --benchmark_filter=QPSK31
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "band/Awgn.h"
#include "modem/PskDemodulator.h"

namespace {

using varda::modem::PskMode;

constexpr double kRate = 8000.0;
constexpr std::size_t kBlock = 512;
constexpr double kNoiseSigma = 0.03;  // the default band's noise

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    const int n = value != nullptr ? std::atoi(value) : 0;
    return n > 0 ? n : fallback;
}

void noiseOnly(benchmark::State& state, PskMode mode, double baud) {
    const int seeds = envInt("VARDA_SEEDS", 6);
    const double minutes = envInt("VARDA_NOISE_MINUTES", 20);
    int openings = 0;
    double wander = 0.0, sumWander = 0.0, chars = 0.0, openSeconds = 0.0;
    for (auto _ : state) {
        for (int seed = 1; seed <= seeds; ++seed) {
            varda::modem::DemodulatorConfig config;
            config.mode = mode;
            config.baud = baud;
            config.afc = true;
            config.squelch = true;
            varda::modem::PskDemodulator demodulator(config);
            demodulator.onChar = [&](std::uint8_t) { ++chars; };
            varda::band::Awgn noise(static_cast<std::uint64_t>(seed) * 7919u + 11u);
            std::vector<float> block(kBlock);
            bool open = false;
            double largest = 0.0;
            for (std::size_t done = 0; done < static_cast<std::size_t>(minutes * 60.0 * kRate); done += kBlock) {
                std::fill(block.begin(), block.end(), 0.0f);
                noise.addTo(block.data(), block.size(), kNoiseSigma);
                demodulator.process(block.data(), block.size());
                if (demodulator.dcd() && !open) ++openings;
                open = demodulator.dcd();
                if (open) openSeconds += static_cast<double>(kBlock) / kRate;
                largest = std::max(largest, std::abs(demodulator.frequency() - config.frequency));
            }
            wander = std::max(wander, largest);
            sumWander += largest;
        }
    }
    const double hours = seeds * minutes / 60.0;
    state.counters["hours"] = hours;
    state.counters["dcd_openings"] = openings;
    state.counters["openings_per_hour"] = openings / hours;
    state.counters["open_s"] = openSeconds;
    state.counters["chars_through_squelch"] = chars;
    state.counters["wander_Hz"] = wander;
    state.counters["mean_wander_Hz"] = sumWander / seeds;
}

BENCHMARK_CAPTURE(noiseOnly, BPSK31, PskMode::Bpsk, 31.25)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(noiseOnly, QPSK31, PskMode::Qpsk, 31.25)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(noiseOnly, PSK63, PskMode::Bpsk, 62.5)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(noiseOnly, PSK125, PskMode::Bpsk, 125.0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
