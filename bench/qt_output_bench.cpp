// The cost of one received character in the text window, with the window empty and with 1 MB of text
// in it, the screen brought up to date after every line. The window never drops text, so the cost must
// not grow with what it holds: the figure that matters is the ratio to the empty window, reported as
// `vs_empty` (near 1 is right). The codes 128-255 (Windows-1252) against ASCII in the empty window
// are `vs_ascii` (goal: at most 2; a character the font lacks would cost several times more).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

#include <chrono>
#include <map>
#include <memory>
#include <utility>
#include <string>

#include "tests/support/Fakes.h"
#include "window/TForm1.h"

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_qt_output";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct Window {
    varda::test::LineLog log;
    varda::test::FakeSerial serial{log};
    varda::test::FakePauser pauser{log};
    varda::test::FakeFiles files;
    varda::TForm1 form{serial, pauser, files};
};

// Received text as the board sends it: lines of `lineLength` characters (0: all on one line).
std::string receivedText(std::size_t size, std::size_t lineLength) {
    std::string text(size, 'e');
    if (lineLength > 0) {
        for (std::size_t i = lineLength; i < size; i += lineLength + 1) text[i] = '\n';
    }
    return text;
}

double g_emptyNanoseconds = 0;
double g_asciiNanoseconds = 0;

// A window holding `held` bytes of received text, filled once per configuration: the benchmark library
// calls a benchmark more than once, and filling 1 MB takes far longer than measuring.
Window& filledWindow(std::size_t held, std::size_t lineLength) {
    static std::map<std::pair<std::size_t, std::size_t>, std::unique_ptr<Window>> windows;
    std::unique_ptr<Window>& slot = windows[{held, lineLength}];
    if (slot) return *slot;
    slot = std::make_unique<Window>();
    Window& window = *slot;
    window.form.timer1().stop();
    window.form.showWindow();
    // Filled the way the board fills it: character by character, in receive events of 1 KB with the
    // window painting between them.
    const std::string text = receivedText(held, lineLength);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            window.form.outputNewLine();
        } else {
            window.form.outputAppend(static_cast<std::uint8_t>(text[i]));
        }
        if (i % 1024 == 1023) QApplication::processEvents();
    }
    QApplication::processEvents();
    return window;
}

void BM_OutputAppend(benchmark::State& state) {
    application();
    const auto held = static_cast<std::size_t>(state.range(0));
    const bool high = state.range(2) != 0;
    Window& window = filledWindow(held, static_cast<std::size_t>(state.range(1)));

    // A line of 64 characters, then the screen is brought up to date and the window gets to paint, as
    // between receive events.
    std::int64_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        window.form.outputAppend(high ? static_cast<std::uint8_t>(128 + bytes % 128) : 'x');
        if (++bytes % 64 == 0) {
            window.form.outputNewLine();
            window.form.showPending();
            QApplication::processEvents();
        }
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(bytes);
    state.counters["ns_per_byte"] = ns;
    if (high) {
        if (g_asciiNanoseconds > 0) state.counters["vs_ascii"] = ns / g_asciiNanoseconds;
    } else {
        if (held == 0) g_emptyNanoseconds = g_asciiNanoseconds = ns;
        if (g_emptyNanoseconds > 0) state.counters["vs_empty"] = ns / g_emptyNanoseconds;
    }
    state.SetBytesProcessed(bytes);
}
// The empty window with ASCII first: it is the baseline of the others.
BENCHMARK(BM_OutputAppend)
    ->ArgNames({"held", "line", "high"})
    ->Args({0, 80, 0})
    ->Args({1 << 20, 80, 0})
    ->Args({1 << 20, 0, 0})
    ->Args({0, 80, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
