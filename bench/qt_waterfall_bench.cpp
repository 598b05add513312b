// The cost of one spectrum frame in the window (offscreen), from the receive event to the painted
// window, with the waterfall closed and open, in processor time of the process. A frame is 514 bytes
// on the line, one every 44.6 ms when the board sends them back to back: `shareOfFramePeriod` is the
// time per frame divided by that period (the share of one core that frames at the full line rate
// cost), and `vs_closed` the open waterfall's time against the closed one's in the same run.
//
// Offscreen the painting goes into memory, not through an X server: the real program's share at the
// line rate is measured from outside by the e2e line-rate benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <array>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "app/Terminal.h"
#include "extras/Extras.h"
#include "extras/WaterfallWindow.h"
#include "ground/LineNames.h"
#include "tests/support/Fakes.h"
#include "window/TForm1.h"

namespace {

constexpr double kFramePeriodSeconds = 514.0 / 11520.0;

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_qt_waterfall";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct Window {
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("varda.conf")), QSettings::IniFormat};
    varda::test::LineLog log;
    varda::test::FakeSerial serial{log};
    varda::test::FakePauser pauser{log};
    varda::test::FakeFiles files;
    varda::TForm1 form{serial, pauser, files};
    std::unique_ptr<varda::Extras> extras;

    Window() {
        form.timer1().stop();
        form.terminal().state() = varda::runningState();
        form.terminal().state().tunedFreq = 1000;
        extras = std::make_unique<varda::Extras>(form, settings);
        form.showWindow();
        QApplication::processEvents();
    }
};

// Receive events of one spectrum frame each, noisy levels around the trace's middle.
std::vector<std::vector<std::uint8_t>> frameEvents() {
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> level(45, 110);
    std::vector<std::vector<std::uint8_t>> events(8);
    for (auto& bytes : events) {
        bytes = {varda::kEscape, varda::kSpectrumFrame};
        for (int b = 0; b < varda::kSpectrumBins; ++b) bytes.push_back(static_cast<std::uint8_t>(level(rng)));
    }
    return events;
}

// Processor time of the process: the share of a core is what counts, and the machine may be busy.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double g_closedSeconds = 0;

void BM_SpectrumFrame(benchmark::State& state) {
    application();
    Window window;
    const bool open = state.range(0) != 0;
    if (open) {
        // As the program places it at first: below the main window and as wide.
        window.extras->waterfallEntry().trigger();
        window.extras->waterfall().resize(window.form.width(), varda::WaterfallWindow::kScaleHeight + 240);
    }
    QApplication::processEvents();
    const auto events = frameEvents();
    std::size_t next = 0;
    const double start = processSeconds();
    for (auto _ : state) {
        const auto& bytes = events[next++ % events.size()];
        window.form.terminal().CommPortDriver1ReceiveData(bytes.data(), static_cast<int>(bytes.size()));
        // The window paints before the next event, as it gets to between frames on the line.
        QApplication::processEvents();
    }
    const double seconds = (processSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["shareOfFramePeriod"] = seconds / kFramePeriodSeconds;
    if (!open) g_closedSeconds = seconds;
    if (open && g_closedSeconds > 0) state.counters["vs_closed"] = seconds / g_closedSeconds;
}
// Closed first: it is the baseline of the open one.
BENCHMARK(BM_SpectrumFrame)->ArgName("waterfall")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
