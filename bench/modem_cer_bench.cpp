// Character error rate against SNR for the receiver, each point the mean over ten seeds of about
// 1000 characters, the worst seed beside it, and the SNR at which the mean crosses 2 %. SNR is the
// mean power of the transmission over the noise power in 3 kHz (the one definition of the board,
// its band included). AFC is on and the squelch open, so characters lost while AFC pulls in count.
//
// The "ideal" series is a genie-synchronised differential detector: the same text as BPSK symbols
// of full energy (Eb = signal power x symbol time, the whole cross-faded pulse), complex white
// noise at the Eb/N0 the SNR gives (SNR + 10 log10(3000 / baud)), the decision on the sign of
// r(k) conj(r(k-1)), then the receiver's varicode decoder and the same CER count. It is the bound
// a differential receiver meets: 2 % at about -12.5 dB at 31.25 baud, and 3 dB more per doubling.
//
// Each series prints its table on stdout and reports the 2 % point as the counter snr2pct_dB (NaN
// when the sweep does not cross it). It runs for minutes; tools/test.sh does not run it. The
// figure, not the time, is the measurement:
//   nice build/bench/bench_modem_cer --benchmark_filter=QPSK31
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "band/Awgn.h"
#include "modem/Varicode.h"
#include "tests/sim/support/Loopback.h"

namespace {

using varda::modem::LoopbackRun;
using varda::modem::PskMode;

constexpr int kSeeds = 10;
constexpr std::size_t kCharacters = 1000;
constexpr double kTarget = 0.02;

struct Series {
    const char* name;
    PskMode mode;
    double baud;
    double offsetHz;
    double fromDb;  // the sweep
    double toDb;
    bool ideal = false;
    std::optional<varda::band::FadingProfile> fading = std::nullopt;
    double stepDb = 0.5;
};

// Character error rate of the genie-synchronised differential detector for one seed.
double idealCer(double baud, double snrDb, std::uint64_t seed, const std::string& text) {
    const double ebN0 = std::pow(10.0, (snrDb + 10.0 * std::log10(3000.0 / baud)) / 10.0);
    const double sigma = std::sqrt(1.0 / (2.0 * ebN0));  // per real dimension, unit symbol energy
    varda::band::Awgn noise(seed);
    auto received = [&](double symbol) {
        return std::complex<double>(symbol + sigma * noise.next(), sigma * noise.next());
    };
    varda::modem::VaricodeDecoder decoder;
    std::string out;
    double phase = 1.0;
    std::complex<double> previous = received(phase);
    auto sendBit = [&](int bit) {
        if (bit == 0) phase = -phase;  // a zero is a reversal
        const std::complex<double> now = received(phase);
        const int decided = (now * std::conj(previous)).real() > 0.0 ? 1 : 0;
        previous = now;
        if (const auto c = decoder.pushBit(decided)) out.push_back(static_cast<char>(*c));
    };
    for (int i = 0; i < 32; ++i) sendBit(0);  // preamble
    for (char c : text) {
        for (char b : varda::modem::varicodeBits(static_cast<std::uint8_t>(c))) sendBit(b == '1' ? 1 : 0);
        sendBit(0);
        sendBit(0);
    }
    for (int i = 0; i < 4; ++i) sendBit(1);
    return varda::modem::characterErrorRate(varda::modem::asReceived(text), varda::modem::asReceived(out));
}

double runCer(const Series& s, double snrDb, std::uint64_t seed, const std::string& text) {
    if (s.ideal) return idealCer(s.baud, snrDb, seed, text);
    LoopbackRun run;
    run.mode = s.mode;
    run.baud = s.baud;
    run.snrDb = snrDb;
    run.offsetHz = s.offsetHz;
    run.afc = true;
    run.seed = seed;
    run.fading = s.fading;
    return varda::modem::runLoopback(run, text).cer;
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

void measure(benchmark::State& state, Series s) {
    const std::string text = varda::modem::sampleText(kCharacters);
    std::vector<double> snr, mean;
    for (auto _ : state) {
        std::printf("\n%s (offset %+.1f Hz): SNR dB, mean CER %%, worst seed CER %%\n", s.name, s.offsetHz);
        for (double db = s.fromDb; db <= s.toDb + 1e-9; db += s.stepDb) {
            double sum = 0.0, worst = 0.0;
            for (int seed = 1; seed <= kSeeds; ++seed) {
                const double cer = runCer(s, db, static_cast<std::uint64_t>(seed), text);
                sum += cer;
                worst = std::max(worst, cer);
            }
            snr.push_back(db);
            mean.push_back(sum / kSeeds);
            std::printf("  %6.1f  %6.2f  %6.2f\n", db, 100.0 * mean.back(), 100.0 * worst);
        }
        std::fflush(stdout);
    }
    state.counters["snr2pct_dB"] = crossing(snr, mean);
}

const bool registered = [] {
    const Series series[] = {
        {"Ideal31", PskMode::Bpsk, 31.25, 0.0, -14.5, -11.0, true},
        {"Ideal63", PskMode::Bpsk, 62.5, 0.0, -11.5, -8.0, true},
        {"Ideal125", PskMode::Bpsk, 125.0, 0.0, -8.5, -5.0, true},
        {"BPSK31", PskMode::Bpsk, 31.25, 0.0, -14.0, -10.0},
        {"BPSK31_up3", PskMode::Bpsk, 31.25, 3.0, -14.0, -10.0},
        {"BPSK31_down3", PskMode::Bpsk, 31.25, -3.0, -14.0, -10.0},
        {"BPSK31_up6", PskMode::Bpsk, 31.25, 6.0, -14.0, -10.0},
        {"BPSK31_down6", PskMode::Bpsk, 31.25, -6.0, -14.0, -10.0},
        {"BPSK31_up8", PskMode::Bpsk, 31.25, 8.0, -14.0, -10.0},
        {"BPSK31_down8", PskMode::Bpsk, 31.25, -8.0, -14.0, -10.0},
        {"QPSK31", PskMode::Qpsk, 31.25, 0.0, -14.5, -10.5},
        {"QPSK31_up3", PskMode::Qpsk, 31.25, 3.0, -14.5, -10.5},
        {"QPSK31_down3", PskMode::Qpsk, 31.25, -3.0, -14.5, -10.5},
        {"QPSK31_up6", PskMode::Qpsk, 31.25, 6.0, -14.5, -10.5},
        {"QPSK31_down6", PskMode::Qpsk, 31.25, -6.0, -14.5, -10.5},
        {"QPSK31_up8", PskMode::Qpsk, 31.25, 8.0, -14.5, -10.5},
        {"QPSK31_down8", PskMode::Qpsk, 31.25, -8.0, -14.5, -10.5},
        {"PSK63", PskMode::Bpsk, 62.5, 0.0, -11.0, -7.0},
        {"PSK125", PskMode::Bpsk, 125.0, 0.0, -8.0, -4.0},
        // The CCIR "moderate" two-path channel (1 ms, 0.5 Hz): SNR of the mean over the fades.
        {"BPSK31_moderate", PskMode::Bpsk, 31.25, 0.0, -8.0, 6.0, false, varda::band::FadingProfile::moderate(), 1.0},
        {"QPSK31_moderate", PskMode::Qpsk, 31.25, 0.0, -8.0, 6.0, false, varda::band::FadingProfile::moderate(), 1.0},
    };
    for (const auto& s : series) {
        benchmark::RegisterBenchmark(s.name, measure, s)->Iterations(1)->Unit(benchmark::kSecond);
    }
    return true;
}();

}  // namespace
