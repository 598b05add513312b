// The simulated board computed as fast as it goes, as a multiple of real time on one core: the band
// (default stations and noise), the receiver at the tuned frequency, the spectrum in the wide view,
// the line. "x_realtime" is seconds of band per second of computing.
#include <benchmark/benchmark.h>

#include <vector>

#include "protocol/CommandCodes.h"
#include "band/Band.h"
#include "board/Board.h"

namespace {

using varda::board::Board;

// Answers the board's first command poll with the wide-view command, as the terminal does at start-up.
void switchOnWideSpectrum(Board& board) {
    for (int i = 0; i < 100; ++i) {
        board.runBlock();
        const std::vector<std::uint8_t> out = board.takeLineBytes();
        for (std::size_t k = 0; k + 1 < out.size(); ++k) {
            if (out[k] == 0 && out[k + 1] == 2) {
                const std::uint8_t reply[] = {0, varda::protocol::cmdSpecWide};
                board.receive(reply);
                return;
            }
        }
    }
}

void BM_BoardWithBand(benchmark::State& state) {
    varda::band::BandOptions options;
    options.stations = static_cast<int>(state.range(0));
    varda::band::Band band(options);
    Board board(band, band);
    board.start();
    switchOnWideSpectrum(board);
    // Skip the first half minute, when the stations are still coming up.
    for (int i = 0; i < 3000; ++i) {
        board.runBlock();
        benchmark::DoNotOptimize(board.takeLineBytes());
    }
    double seconds = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {  // one second of band
            board.runBlock();
            benchmark::DoNotOptimize(board.takeLineBytes());
        }
        seconds += 1.0;
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoardWithBand)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_BandAlone(benchmark::State& state) {
    varda::band::BandOptions options;
    options.stations = static_cast<int>(state.range(0));
    varda::band::Band band(options);
    std::vector<float> block(80);
    for (int i = 0; i < 3000; ++i) band.render(block.data(), block.size());
    double seconds = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) band.render(block.data(), block.size());
        benchmark::DoNotOptimize(block.data());
        seconds += 1.0;
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BandAlone)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
