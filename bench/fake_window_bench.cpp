// What a test, a fuzz iteration or a benchmark pays for the fake window, which starts from the form
// file: reading TForm1.ui happens once per process, building a fake window from it happens for every
// rig. "x_form_file_read" says how many fake windows (or whole terminals on fakes) cost as much as one
// reading of the form file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include "tests/support/Fakes.h"
#include "tests/support/FormFile.h"
#include "tests/support/TerminalRig.h"

namespace {

// Processor seconds one reading of the form file takes, the best of a few; processor time, as the
// benchmark's rates count it.
double formFileSeconds() {
    static const double seconds = [] {
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            const std::clock_t start = std::clock();
            const varda::test::FormFile file(VARDA_FORM_FILE);
            benchmark::DoNotOptimize(&file);
            best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
        }
        return best;
    }();
    return seconds;
}

template <class Built>
void build(benchmark::State& state) {
    varda::test::FormFile::mainWindow();  // read once, as in every process
    for (auto _ : state) {
        Built built;
        benchmark::DoNotOptimize(&built);
    }
    // Builds per second, times the seconds of one reading: how many builds one reading costs.
    state.counters["x_form_file_read"] =
        benchmark::Counter(formFileSeconds(), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FakeWindow(benchmark::State& state) { build<varda::test::FakeForm>(state); }
BENCHMARK(BM_FakeWindow);

void BM_TerminalOnFakes(benchmark::State& state) { build<varda::test::TerminalRig>(state); }
BENCHMARK(BM_TerminalOnFakes);

}  // namespace
