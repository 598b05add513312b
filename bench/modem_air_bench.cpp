// The receiver as an operator meets it on the air, with AFC on and the audio fed 512 samples (64 ms)
// at a time, as a sound card hands it over. Over many seeds (VARDA_SEEDS, default 10) it measures:
//
// - LockJump/<mode>/<SNR>/<offset>: an over of about 1000 characters starting 2 s into noise. A lock
//   jump is a move of the tuned frequency by more than 1.5 Hz from one block to the next while the
//   transmission is on and carrier detect was already open. Prints the seeds with a jump, the
//   largest move, and the character error rate (mean and worst seed).
// - Squelch/<mode>: the SNR at which the character error rate crosses 2 % with the squelch on and
//   with it open (`snr2pct_on_dB`, `snr2pct_open_dB`, and the difference `squelch_cost_dB`).
// - Cost/<mode>: processor time per audio second of a signal in noise, against BPSK31's in the same
//   run (`vs_BPSK31`).
//
// The figures, not the times, are the measurement; size a run by the seeds and minutes:
//   VARDA_SEEDS=40 nice build/bench/bench_modem_air --benchmark_filter=LockJump
// Noise alone (AFC wander, carrier-detect openings an hour) is bench_modem_noise's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "band/Awgn.h"
#include "modem/PskDemodulator.h"
#include "tests/support/Loopback.h"

namespace {

using varda::modem::LoopbackRun;
using varda::modem::PskMode;

constexpr double kRate = 8000.0;
constexpr std::size_t kBlock = 512;  // 64 ms
constexpr double kJumpHz = 1.5;
constexpr double kTarget = 0.02;
constexpr std::size_t kCharacters = 1000;

struct Mode {
    const char* name;
    PskMode mode;
    double baud;
};

constexpr Mode kModes[] = {
    {"BPSK31", PskMode::Bpsk, 31.25},
    {"QPSK31", PskMode::Qpsk, 31.25},
    {"PSK63", PskMode::Bpsk, 62.5},
    {"PSK125", PskMode::Bpsk, 125.0},
};

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr) return fallback;
    const int n = std::atoi(value);
    return n > 0 ? n : fallback;
}

int seeds() { return envInt("VARDA_SEEDS", 10); }

double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void lockJump(benchmark::State& state, Mode m, double snrDb, double offsetHz) {
    const std::string text = varda::modem::sampleText(kCharacters);
    int seedsWithJump = 0, jumps = 0;
    double largest = 0.0, sumCer = 0.0, worstCer = 0.0;
    int worstSeed = 0;
    const int n = seeds();
    for (auto _ : state) {
        for (int seed = 1; seed <= n; ++seed) {
            LoopbackRun run;
            run.mode = m.mode;
            run.baud = m.baud;
            run.snrDb = snrDb;
            run.offsetHz = offsetHz;
            run.afc = true;
            run.seed = static_cast<std::uint64_t>(seed);
            run.leadSeconds = 2.0;
            run.tailSeconds = 1.0;
            run.blockSize = kBlock;
            struct Look {
                std::size_t at;
                double frequency;
                bool dcd;
            };
            std::vector<Look> trace;
            run.afterBlock = [&](const varda::modem::PskDemodulator& d, std::size_t at) { trace.push_back({at, d.frequency(), d.dcd()}); };
            const auto result = varda::modem::runLoopback(run, text);
            // Blocks wholly within the transmission, carrier detect open at the block before.
            int mine = 0;
            for (std::size_t i = 1; i < trace.size(); ++i) {
                if (trace[i].at < result.signalFrom + kBlock || trace[i].at > result.signalTo || !trace[i - 1].dcd) continue;
                const double move = std::abs(trace[i].frequency - trace[i - 1].frequency);
                if (move > kJumpHz) {
                    ++mine;
                    largest = std::max(largest, move);
                    if (mine <= 3) {
                        std::printf("  %s %+.0f dB %+.0f Hz seed %d: %.2f -> %.2f Hz at %.1f s of the over\n", m.name, snrDb, offsetHz, seed,
                                    trace[i - 1].frequency - run.frequency, trace[i].frequency - run.frequency,
                                    static_cast<double>(trace[i].at - result.signalFrom) / kRate);
                    }
                }
            }
            if (mine > 0) {
                ++seedsWithJump;
                jumps += mine;
                std::printf("  %s %+.0f dB %+.0f Hz seed %d: %d jumps, CER %.2f %%\n", m.name, snrDb, offsetHz, seed, mine,
                            100.0 * result.cer);
            }
            sumCer += result.cer;
            if (result.cer > worstCer) {
                worstCer = result.cer;
                worstSeed = seed;
            }
        }
    }
    std::fflush(stdout);
    state.counters["seeds"] = n;
    state.counters["seeds_with_jump"] = seedsWithJump;
    state.counters["jumps"] = jumps;
    state.counters["largest_move_Hz"] = largest;
    state.counters["mean_cer_pct"] = 100.0 * sumCer / n;
    state.counters["worst_cer_pct"] = 100.0 * worstCer;
    state.counters["worst_seed"] = worstSeed;
}

// The SNR where the mean first falls to the target, interpolated in log CER between grid points.
double crossing(const std::vector<double>& snr, const std::vector<double>& mean) {
    for (std::size_t i = 1; i < snr.size(); ++i) {
        if (mean[i - 1] > kTarget && mean[i] <= kTarget) {
            const double hi = std::log10(mean[i - 1]);
            const double lo = std::log10(std::max(mean[i], 1e-5));
            return snr[i - 1] + (snr[i] - snr[i - 1]) * (hi - std::log10(kTarget)) / (hi - lo);
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

void squelch(benchmark::State& state, Mode m, double fromDb, double toDb) {
    const std::string text = varda::modem::sampleText(kCharacters);
    const int n = seeds();
    std::vector<double> snr, open, on;
    for (auto _ : state) {
        std::printf("\n%s: SNR dB, mean CER %% squelch open, on; worst seed open, on\n", m.name);
        for (double db = fromDb; db <= toDb + 1e-9; db += 0.5) {
            double sums[2] = {}, worst[2] = {};
            for (int seed = 1; seed <= n; ++seed) {
                for (int s = 0; s < 2; ++s) {
                    LoopbackRun run;
                    run.mode = m.mode;
                    run.baud = m.baud;
                    run.snrDb = db;
                    run.afc = true;
                    run.squelch = s == 1;
                    run.seed = static_cast<std::uint64_t>(seed);
                    run.blockSize = kBlock;
                    const double cer = varda::modem::runLoopback(run, text).cer;
                    sums[s] += cer;
                    worst[s] = std::max(worst[s], cer);
                }
            }
            snr.push_back(db);
            open.push_back(sums[0] / n);
            on.push_back(sums[1] / n);
            std::printf("  %6.1f  %6.2f %6.2f  %6.2f %6.2f\n", db, 100.0 * open.back(), 100.0 * on.back(), 100.0 * worst[0],
                        100.0 * worst[1]);
        }
        std::fflush(stdout);
    }
    state.counters["seeds"] = n;
    state.counters["snr2pct_open_dB"] = crossing(snr, open);
    state.counters["snr2pct_on_dB"] = crossing(snr, on);
    state.counters["squelch_cost_dB"] = crossing(snr, on) - crossing(snr, open);
}

// 30 s of a mode's text at +10 dB with 5 s of noise either side, as the receiver meets it.
std::vector<float> costAudio(const Mode& m) {
    std::vector<float> audio;
    varda::modem::ModulatorConfig tx;
    tx.baud = m.baud;
    tx.mode = m.mode;
    tx.frequency = 1003.0;
    varda::modem::PskModulator modulator(tx);
    const std::string text = varda::modem::sampleText(400);
    std::size_t next = 0;
    modulator.nextChar = [&]() -> std::optional<std::uint8_t> {
        if (next < text.size()) return static_cast<std::uint8_t>(text[next++]);
        return std::nullopt;  // idle
    };
    modulator.key(true);
    const auto lead = static_cast<std::size_t>(5.0 * kRate);
    const auto body = static_cast<std::size_t>(30.0 * kRate);
    audio.assign(lead + body + lead, 0.0f);
    modulator.addTo(audio.data() + lead, body);
    const double power = varda::band::meanPower(audio.data() + lead, body);
    varda::band::Awgn(5).addTo(audio.data(), audio.size(), varda::band::noiseSigmaFor(power, 10.0));
    return audio;
}

double costPerAudioSecond(const Mode& m, const std::vector<float>& audio) {
    varda::modem::DemodulatorConfig config;
    config.mode = m.mode;
    config.baud = m.baud;
    config.afc = true;
    config.squelch = true;
    varda::modem::PskDemodulator demodulator(config);
    std::size_t chars = 0;
    demodulator.onChar = [&](std::uint8_t) { ++chars; };
    const double start = processorSeconds();
    for (std::size_t at = 0; at < audio.size(); at += kBlock) demodulator.process(audio.data() + at, std::min(kBlock, audio.size() - at));
    benchmark::DoNotOptimize(chars);
    return (processorSeconds() - start) / (static_cast<double>(audio.size()) / kRate);
}

void cost(benchmark::State& state, Mode m) {
    const std::vector<float> audio = costAudio(m);
    const std::vector<float> baseline = costAudio(kModes[0]);
    double mine = 0.0, base = 0.0;
    int rounds = 0;
    for (auto _ : state) {
        // Alternating, so both see the same load of the machine.
        base += costPerAudioSecond(kModes[0], baseline);
        mine += costPerAudioSecond(m, audio);
        ++rounds;
    }
    state.counters["times_real_time"] = rounds / mine;
    state.counters["vs_BPSK31"] = mine / base;
}

const bool registered = [] {
    for (const Mode& m : kModes) {
        if (m.baud != 31.25) continue;
        for (double snr : {-12.0, -11.0}) {
            for (double offset : {0.0, 6.0, -8.0}) {
                const std::string name = std::string("LockJump/") + m.name + "/" + std::to_string(static_cast<int>(snr)) + "dB/" +
                                         (offset >= 0 ? "+" : "") + std::to_string(static_cast<int>(offset)) + "Hz";
                benchmark::RegisterBenchmark(name.c_str(), lockJump, m, snr, offset)->Iterations(1)->Unit(benchmark::kSecond);
            }
        }
    }
    benchmark::RegisterBenchmark("Squelch/BPSK31", squelch, kModes[0], -14.0, -11.0)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("Squelch/QPSK31", squelch, kModes[1], -14.5, -11.5)->Iterations(1)->Unit(benchmark::kSecond);
    for (const Mode& m : kModes) {
        benchmark::RegisterBenchmark((std::string("Cost/") + m.name).c_str(), cost, m)->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
