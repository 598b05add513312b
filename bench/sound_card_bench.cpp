// The sound-card board's processor time on a PulseAudio null sink at 48 kHz, receiving with AFC on and
// the wide spectrum going to the program's window (in this process), beside the simulated board with
// one station doing the same; and the sound server's time beside it. Run it inside
// tests/audio/on_test_air.sh, which starts the server (null sinks "rx" and "tx") and rigctld:
//
//   tests/audio/on_test_air.sh build/bench/bench_sound_card
//
// Counters, over VARDA_AIR_SECONDS (default 20) of wall time after 3 s of settling:
//   core_share    the board program's processor time over wall time (1 = one core)
//   server_share  the sound server's, over the same time (sound-card board only)
//   vs_sim        the sound-card board's core_share against the simulated board's in the same run
//   underruns, overruns  the board's audio counters at the end of the run
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "tests/support/e2e/Station.h"
#include "tests/support/e2e/TerminalProcess.h"

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_sound_card";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// User plus system time of another process, in seconds.
double processSeconds(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

qint64 serverPid() {
    const char* air = std::getenv("VARDA_TEST_AIR");
    if (!air) return 0;
    std::ifstream in(std::string(air) + "/pulse.pid");
    qint64 pid = 0;
    in >> pid;
    return pid;
}

double measureSeconds() {
    const char* text = std::getenv("VARDA_AIR_SECONDS");
    return text ? std::atof(text) : 20.0;
}

struct Run {
    double coreShare = 0;
    double serverShare = 0;
    QString log;
};

// One board program on a pseudo-terminal with the window on it, AFC on, wide view.
std::optional<Run> receive(const QString& program, const QStringList& options) {
    application();
    varda::e2e::WorkDir work(varda::e2e::WorkDir::Files{{"Varda.ini", "2\r\nq0opr\r\n400\r\n30\r\n1\r\n"}});
    const QString dir = QString::fromStdString(work.path());
    if (chdir(dir.toLocal8Bit().constData()) != 0) return std::nullopt;
    const QString link = dir + QStringLiteral("/ttyBOARD");
    QProcess board;
    board.setStandardErrorFile(dir + QStringLiteral("/board.log"));
    board.start(program, QStringList{QStringLiteral("--pty"), link} + options);
    if (!board.waitForStarted(5000)) return std::nullopt;
    for (int i = 0; i < 250 && !QFileInfo::exists(link); ++i) QTest::qWait(20);
    std::optional<Run> run;
    {
        varda::e2e::Station station(link.toStdString());
        station.start();
        QTest::qWait(2000);
        QTest::mouseClick(station.find("AFCButton"), Qt::LeftButton);
        QTest::qWait(1000);
        const qint64 server = serverPid();
        const double boardBefore = processSeconds(board.processId());
        const double serverBefore = server ? processSeconds(server) : 0.0;
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(static_cast<int>(measureSeconds() * 1000));
        const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        run = Run{(processSeconds(board.processId()) - boardBefore) / seconds,
                  server ? (processSeconds(server) - serverBefore) / seconds : 0.0, {}};
        if (station.panel(8) != QStringLiteral("Varda(IQ) V1.06 Brelo found")) run.reset();
    }
    board.terminate();
    board.waitForFinished(5000);
    QFile log(dir + QStringLiteral("/board.log"));
    log.open(QIODevice::ReadOnly);
    if (run) run->log = QString::fromLocal8Bit(log.readAll());
    return run;
}

double g_simShare = 0;

void BM_SimulatedBoardOneStation(benchmark::State& state) {
    for (auto _ : state) {
        const auto run = receive(QStringLiteral(VARDA_SIM_BINARY), {QStringLiteral("--stations"), QStringLiteral("1")});
        if (!run) {
            state.SkipWithError("the simulated board did not come up");
            return;
        }
        g_simShare = run->coreShare;
        state.counters["core_share"] = run->coreShare;
    }
}

void BM_SoundCardBoard(benchmark::State& state) {
    for (auto _ : state) {
        const auto run = receive(QStringLiteral(VARDA_MODEM_BINARY),
                                 {QStringLiteral("--rx-device"), QStringLiteral("rx.monitor"), QStringLiteral("--tx-device"),
                                  QStringLiteral("tx")});
        if (!run) {
            state.SkipWithError("the sound-card board did not come up (run inside tests/audio/on_test_air.sh)");
            return;
        }
        state.counters["core_share"] = run->coreShare;
        state.counters["server_share"] = run->serverShare;
        if (g_simShare > 0) state.counters["vs_sim"] = run->coreShare / g_simShare;
        static const QRegularExpression counts(QStringLiteral("underruns (\\d+), overruns (\\d+)"));
        const auto match = counts.match(run->log);
        if (match.hasMatch()) {
            state.counters["underruns"] = match.captured(1).toDouble();
            state.counters["overruns"] = match.captured(2).toDouble();
        }
    }
}

}  // namespace

BENCHMARK(BM_SimulatedBoardOneStation)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_SoundCardBoard)->Unit(benchmark::kSecond)->Iterations(1);

// The application object is left to the system at exit: destroyed after the serial port plugin's
// statics it crashes.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    std::_Exit(0);
}
