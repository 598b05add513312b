// Cost of drawing one spectrum frame, against the time the line takes to carry one.
//
// A spectrum frame is 514 bytes on the line (escape, type, 512 levels); at 115200 baud, ten bits per
// byte, one arrives every 514 / 11520 s, about 44.6 ms. The counter `shareOfFramePeriod` is the time
// per frame divided by that period: 1.0 would mean the terminal does nothing but draw (the console
// shows it with SI prefixes, so "3.4m" is 0.0034).
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "app/Terminal.h"
#include "display/Spectrum.h"
#include "tests/support/TerminalRig.h"

namespace varda {
namespace {

constexpr double kFramePeriodSeconds = 514.0 / 11520.0;

void reportShareOfFramePeriod(benchmark::State& st) {
    // Inverted iteration-invariant rate: seconds per iteration divided by the frame period.
    st.counters["shareOfFramePeriod"] = benchmark::Counter(
        kFramePeriodSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A few noisy frames with levels where the trace is on the image at the default offset, so the decay
// branch is taken about half of the time.
std::vector<std::array<std::uint8_t, kSpectrumBins>> noisyFrames() {
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> level(45, 110);
    std::vector<std::array<std::uint8_t, kSpectrumBins>> frames(8);
    for (auto& frame : frames) {
        for (auto& b : frame) b = static_cast<std::uint8_t>(level(rng));
    }
    return frames;
}

void BM_drawSpectrumFrame(benchmark::State& st) {
    test::Rig rig;
    Spectrum spectrum(rig.ctx);
    rig.state.wideSpectrum = st.range(0) != 0;
    rig.state.tunedFreq = 1010;
    for (int m = 1; m <= kMemoryCount; ++m) rig.state.freqMemory[static_cast<std::size_t>(m)] = 500 * m;
    const auto frames = noisyFrames();
    std::size_t next = 0;
    for (auto _ : st) {
        // What the decoder stores as the levels arrive, then the drawing it triggers.
        const auto& frame = frames[next++ % frames.size()];
        for (int b = 0; b < kSpectrumBins; ++b) rig.state.spectrum(b, rig.state.spectrumWriteBank) = 2 * frame[static_cast<std::size_t>(b)];
        spectrum.drawSpectrumFrame();
        benchmark::DoNotOptimize(rig.form.spektrum.lineCalls);
    }
    reportShareOfFramePeriod(st);
}
BENCHMARK(BM_drawSpectrumFrame)->ArgName("wide")->Arg(1)->Arg(0);

// The whole receive path: one event carrying one frame, decoded byte by byte and drawn.
void BM_receiveSpectrumFrame(benchmark::State& st) {
    test::TerminalRig rig;
    auto& terminal = rig.terminal;
    std::vector<std::vector<std::uint8_t>> events;
    for (const auto& frame : noisyFrames()) {
        std::vector<std::uint8_t> bytes{0x00, 0x05};
        bytes.insert(bytes.end(), frame.begin(), frame.end());
        events.push_back(std::move(bytes));
    }
    std::size_t next = 0;
    for (auto _ : st) {
        const auto& bytes = events[next++ % events.size()];
        terminal.CommPortDriver1ReceiveData(bytes.data(), static_cast<int>(bytes.size()));
    }
    reportShareOfFramePeriod(st);
}
BENCHMARK(BM_receiveSpectrumFrame);

}  // namespace
}  // namespace varda
