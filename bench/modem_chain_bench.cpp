// The whole receive chain (mixing, decimation, matched filter, timing, equaliser, AFC, carrier
// detect, decisions, Viterbi, varicode) on a noisy off-tune signal, as a multiple of real time on one
// core: the xRealTime column (seconds of audio per second, so "7k/s" is 7000 times real time).
#include <benchmark/benchmark.h>

#include <vector>

#include "band/Awgn.h"
#include "tests/sim/support/Loopback.h"
#include "modem/PskDemodulator.h"

namespace {

using varda::modem::PskMode;

constexpr double kRate = varda::modem::kSampleRate;
constexpr double kSeconds = 30.0;

std::vector<float> band(PskMode mode, double baud) {
    varda::modem::PskModulator modulator({kRate, baud, mode, false, 1504.0, 0.5});
    const std::string text = varda::modem::sampleText(4000);
    std::size_t next = 0;
    modulator.nextChar = [&]() -> std::optional<std::uint8_t> { return static_cast<std::uint8_t>(text[next++ % text.size()]); };
    modulator.key(true);
    std::vector<float> audio(static_cast<std::size_t>(kSeconds * kRate), 0.0f);
    modulator.addTo(audio.data(), audio.size());
    const double power = varda::band::meanPower(audio.data(), audio.size());
    varda::band::Awgn(5).addTo(audio.data(), audio.size(), varda::band::noiseSigmaFor(power, -5.0));
    return audio;
}

void receiveChain(benchmark::State& state, PskMode mode, double baud) {
    const auto audio = band(mode, baud);
    varda::modem::DemodulatorConfig config;
    config.baud = baud;
    config.mode = mode;
    config.frequency = 1500.0;
    config.afc = true;
    config.squelch = true;
    varda::modem::PskDemodulator demodulator(config);
    std::size_t characters = 0;
    demodulator.onChar = [&](std::uint8_t) { ++characters; };
    demodulator.onPhase = [](std::uint8_t b) { benchmark::DoNotOptimize(b); };
    for (auto _ : state) demodulator.process(audio.data(), audio.size());
    state.counters["xRealTime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
    benchmark::DoNotOptimize(characters);
}

BENCHMARK_CAPTURE(receiveChain, BPSK31, PskMode::Bpsk, 31.25)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(receiveChain, QPSK31, PskMode::Qpsk, 31.25)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(receiveChain, BPSK125, PskMode::Bpsk, 125.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(receiveChain, QPSK125, PskMode::Qpsk, 125.0)->Unit(benchmark::kMillisecond);

}  // namespace
