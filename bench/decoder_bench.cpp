// Receive stream decoder throughput, as a multiple of the line rate (115200 baud, 8N1: 11520 bytes/s).
// The stream mixes what a board sends in a second: text, status frames, polls, phase samples and
// spectrum frames. "decoder" counts the split alone; "receive path" adds everything behind it (text
// window, dial, status bar, spectrum drawing) on the test window.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/Terminal.h"
#include "link/StreamDecoder.h"
#include "tests/support/TerminalRig.h"

namespace {

constexpr double kLineBytesPerSecond = 11520.0;

std::vector<std::uint8_t> boardSecond() {
    std::vector<std::uint8_t> s;
    for (int tenth = 0; tenth < 10; ++tenth) {
        for (const char* t = "CQ CQ de Q1ABC Q1ABC pse k\r"; *t; ++t) s.push_back(static_cast<std::uint8_t>(*t));
        s.insert(s.end(), {0x00, 0x03, 0x0F, 0xA0, 0x0D, 0x00, 0x02});
        for (int i = 0; i < 3; ++i) s.insert(s.end(), {0x00, static_cast<std::uint8_t>(150 + i)});
        if (tenth % 2 == 0) {
            s.insert(s.end(), {0x00, 0x05});
            for (int bin = 0; bin < 512; ++bin) s.push_back(static_cast<std::uint8_t>(40 + (bin * 7) % 30));
        }
    }
    return s;
}

class CountingSink final : public varda::DecoderSink {
public:
    long items = 0;
    void receiveTextByte(std::uint8_t) override { ++items; }
    void answerTxPoll() override { ++items; }
    void answerCommandPoll() override { ++items; }
    void applyStatusFrame(std::uint8_t, std::uint8_t, std::uint8_t) override { ++items; }
    void showIdentification(std::uint8_t) override { ++items; }
    void drawNeedle(std::uint8_t) override { ++items; }
    void storeSpectrumLevel(int, std::uint8_t) override {}
    void drawSpectrumFrame() override { ++items; }
};

void BM_Decoder(benchmark::State& state) {
    const auto stream = boardSecond();
    varda::TerminalState s = varda::runningState();
    CountingSink sink;
    varda::StreamDecoder decoder(s, sink);
    for (auto _ : state) {
        for (std::uint8_t b : stream) decoder.feed(b);
        benchmark::DoNotOptimize(sink.items);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["x_line_rate"] = benchmark::Counter(static_cast<double>(stream.size()) / kLineBytesPerSecond,
                                                       benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Decoder);

void BM_ReceivePath(benchmark::State& state) {
    const auto stream = boardSecond();
    varda::test::TerminalRig rig;
    auto& terminal = rig.terminal;
    auto& form = rig.form;
    auto& log = rig.log;
    for (auto _ : state) {
        // Events of about 115 bytes, as a 10 ms read at the line rate delivers them.
        for (std::size_t pos = 0; pos < stream.size(); pos += 115) {
            const std::size_t n = std::min<std::size_t>(115, stream.size() - pos);
            terminal.CommPortDriver1ReceiveData(stream.data() + pos, static_cast<int>(n));
        }
        log.clear();
        form.lines.assign(1, std::string());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["x_line_rate"] = benchmark::Counter(static_cast<double>(stream.size()) / kLineBytesPerSecond,
                                                       benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReceivePath);

}  // namespace
