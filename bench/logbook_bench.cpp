// The logbook at 100,000 QSOs: reading and indexing the file at start, against one worked-before
// look-up (the cost of the mark on each callsign taken or typed) and one record's ADIF text.
//
// Counters: `read_s` is the time to read and index the whole log (the start-up's cost, goal under 1 s);
// `vs_read` is the benchmark's time per operation over `read_s`, so 1e-6 of a 0.3 s read is 0.3 µs.
// The log is made in memory with seeded random calls, bands and modes, the text our own writer writes.
#include <benchmark/benchmark.h>

#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "logbook/AdifReader.h"
#include "logbook/AdifWriter.h"
#include "logbook/Bands.h"
#include "logbook/Logbook.h"

namespace varda {
namespace {

constexpr std::size_t kQsos = 100'000;

struct Sample {
    std::string text;
    std::vector<Qso> qsos;
    double readSeconds = 0;
    Logbook log;
};

std::string randomCall(std::mt19937& rng) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string call;
    call += kLetters[letter(rng)];
    if (letter(rng) < 13) call += kLetters[letter(rng)];
    call += static_cast<char>('0' + digit(rng));
    for (int i = 0, n = 1 + letter(rng) % 3; i < n; ++i) call += kLetters[letter(rng)];
    return call;
}

const Sample& sample() {
    static const Sample s = [] {
        Sample made;
        std::mt19937 rng(24);
        const char* submodes[] = {"PSK31", "QPSK31", "PSK63", "PSK125"};
        const std::int64_t dials[] = {3'580'000, 7'040'000, 14'070'000, 21'070'000, 28'120'000};
        made.text = adifHeader("1.2", 1'700'000'000);
        for (std::size_t i = 0; i < kQsos; ++i) {
            Qso q;
            q.call = randomCall(rng);
            q.start = 1'500'000'000 + static_cast<std::int64_t>(i) * 600;
            q.end = q.start + 300;
            q.frequencyHz = dials[rng() % 5] + 1000;
            q.band = std::string(bandOf(q.frequencyHz));
            q.submode = submodes[rng() % 4];
            q.name = "Operator";
            q.qth = "Somewhere";
            q.comment = "tnx fer QSO es 73";
            q.myCall = "Q0OPR";
            made.text += adifRecord(q);
            made.qsos.push_back(std::move(q));
        }
        // Processor time, as the benchmarks' own figures: the machine may be shared.
        const std::clock_t begin = std::clock();
        AdifRead read = readAdif(made.text);
        for (Qso& q : read.qsos) made.log.add(std::move(q));
        made.readSeconds = static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
        return made;
    }();
    return s;
}

void reportVsRead(benchmark::State& st) {
    st.counters["read_s"] = sample().readSeconds;
    // Seconds per iteration over the read's seconds.
    st.counters["vs_read"] = benchmark::Counter(sample().readSeconds,
                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_readLog(benchmark::State& st) {
    const Sample& s = sample();
    for (auto _ : st) {
        AdifRead read = readAdif(s.text);
        Logbook log;
        for (Qso& q : read.qsos) log.add(std::move(q));
        benchmark::DoNotOptimize(log.size());
    }
    st.counters["qsos"] = static_cast<double>(kQsos);
    st.counters["MB"] = static_cast<double>(s.text.size()) / 1e6;
    reportVsRead(st);
}
BENCHMARK(BM_readLog)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_workedBefore(benchmark::State& st) {
    const Sample& s = sample();
    // Half the look-ups find the call (from the log), half do not (another band).
    std::size_t i = 0;
    for (auto _ : st) {
        const Qso& q = s.qsos[i % kQsos];
        benchmark::DoNotOptimize(s.log.workedBefore(q.call, (i & 1) ? q.band : "2m", q.modeKey()));
        i += 7919;
    }
    reportVsRead(st);
}
BENCHMARK(BM_workedBefore);

void BM_recordText(benchmark::State& st) {
    const Sample& s = sample();
    std::size_t i = 0;
    for (auto _ : st) benchmark::DoNotOptimize(adifRecord(s.qsos[i++ % kQsos]));
    reportVsRead(st);
}
BENCHMARK(BM_recordText);

}  // namespace
}  // namespace varda
