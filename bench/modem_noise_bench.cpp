// The receiver on noise alone, as long as an operator may leave it tuned to an empty frequency:
// counts how often carrier detect opens and how often the acquisition reports a line (which lets
// the AFC move), per mode. Both should stay at zero; each run is 20 minutes of noise at the level of
// the default band. The figure, not the time, is the measurement:
//   nice build/bench/bench_modem_noise
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "band/Awgn.h"
#include "modem/PskDemodulator.h"

namespace {

using varda::modem::PskMode;

constexpr double kRate = varda::modem::kSampleRate;
constexpr double kMinutes = 20.0;
constexpr std::size_t kBlock = 800;

void noiseOnly(benchmark::State& state, PskMode mode, double baud) {
    double openings = 0.0, moves = 0.0, squelchedChars = 0.0;
    for (auto _ : state) {
        varda::modem::DemodulatorConfig config;
        config.mode = mode;
        config.baud = baud;
        config.afc = true;
        config.squelch = true;
        varda::modem::PskDemodulator demodulator(config);
        demodulator.onChar = [&](std::uint8_t) { ++squelchedChars; };
        varda::band::Awgn noise(mode == PskMode::Qpsk ? 31 : 17);
        std::vector<float> block(kBlock);
        bool open = false;
        double frequency = demodulator.frequency();
        for (std::size_t done = 0; done < static_cast<std::size_t>(kMinutes * 60.0 * kRate); done += kBlock) {
            std::fill(block.begin(), block.end(), 0.0f);
            noise.addTo(block.data(), block.size(), 0.03);
            demodulator.process(block.data(), block.size());
            if (demodulator.dcd() && !open) ++openings;
            open = demodulator.dcd();
            // A move: the tuned frequency half a hertz away from where it last stood.
            if (std::abs(demodulator.frequency() - frequency) > 0.5) {
                ++moves;
                frequency = demodulator.frequency();
            }
        }
    }
    state.counters["minutes"] = kMinutes;
    state.counters["dcd_openings"] = openings;
    state.counters["afc_moves"] = moves;
    state.counters["chars_through_squelch"] = squelchedChars;
}

BENCHMARK_CAPTURE(noiseOnly, BPSK31, PskMode::Bpsk, 31.25)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(noiseOnly, QPSK31, PskMode::Qpsk, 31.25)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
