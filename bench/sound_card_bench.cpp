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
//
// BM_TransmitStart keys the sound-card board from the window, over after over, with the PTT through
// the test air's rigctld and a lead of VARDA_AIR_LEAD_MS (default 50), and times each over's start:
// the PTT as rigctld reports it (read every millisecond over one connection) against the first
// non-zero sample at the transmit sink's monitor (recorded in 5 ms pieces, each sample's time taken
// from its piece's arrival). Counters over VARDA_AIR_OVERS overs (default 8), in milliseconds:
//   lead_ms        PTT on to the first transmit sample, the mean
//   late_ms        that less the configured lead, the mean (negative: the audio comes early)
//   worst_late_ms  the over farthest from the configured lead, with its sign
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <netinet/in.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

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

using Clock = std::chrono::steady_clock;

// When rigctld's radio was last keyed and when the transmit sink's monitor last turned from silence
// to sound, as seen by two threads that watch them until stopped.
class OverStartWatch {
public:
    OverStartWatch(int rigPort, pa_simple* monitor) : m_rigPort(rigPort), m_monitor(monitor) {
        m_threads.emplace_back([this] { watchPtt(); });
        m_threads.emplace_back([this] { watchAudio(); });
    }
    ~OverStartWatch() {
        m_stop = true;
        for (auto& t : m_threads) t.join();
    }
    bool keyed() const { return m_keyed; }
    bool sounding() const { return m_sounding; }
    // Microseconds on the steady clock; 0 until seen.
    long long keyedAt() const { return m_keyedAt; }
    long long soundAt() const { return m_soundAt; }
    bool failed() const { return m_failed; }
    void rearm() {
        m_keyedAt = 0;
        m_soundAt = 0;
    }

private:
    static long long micros(Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    }
    void watchPtt() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(m_rigPort));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) m_failed = true;
        while (!m_stop && !m_failed) {
            char reply[16] = {};
            if (send(fd, "t\n", 2, MSG_NOSIGNAL) != 2 || recv(fd, reply, sizeof reply - 1, 0) <= 0) {
                m_failed = true;
                break;
            }
            const bool keyed = reply[0] == '1';
            if (keyed && !m_keyed && m_keyedAt == 0) m_keyedAt = micros(Clock::now());
            m_keyed = keyed;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        close(fd);
    }
    void watchAudio() {
        std::vector<std::int16_t> piece(240);
        int error = 0;
        while (!m_stop) {
            if (pa_simple_read(m_monitor, piece.data(), piece.size() * 2, &error) < 0) {
                m_failed = true;
                return;
            }
            const long long arrived = micros(Clock::now());
            const auto first = std::find_if(piece.begin(), piece.end(), [](std::int16_t x) { return x != 0; });
            const bool sound = first != piece.end();
            if (sound && !m_sounding && m_soundAt == 0)
                m_soundAt = arrived - static_cast<long long>(piece.end() - first) * 1'000'000 / 48000;
            m_sounding = sound;
        }
    }

    int m_rigPort;
    pa_simple* m_monitor;
    std::atomic<bool> m_stop{false}, m_failed{false}, m_keyed{false}, m_sounding{false};
    std::atomic<long long> m_keyedAt{0}, m_soundAt{0};
    std::vector<std::thread> m_threads;
};

double envNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text ? std::atof(text) : fallback;
}

void BM_TransmitStart(benchmark::State& state) {
    application();
    const char* rig = std::getenv("VARDA_TEST_RIGCTLD");
    if (!rig) {
        state.SkipWithError("no rigctld (run inside tests/audio/on_test_air.sh)");
        return;
    }
    const int leadMs = static_cast<int>(envNumber("VARDA_AIR_LEAD_MS", 50));
    const int overs = static_cast<int>(envNumber("VARDA_AIR_OVERS", 8));
    const pa_sample_spec spec{PA_SAMPLE_S16LE, 48000, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = 240 * 2;
    int error = 0;
    pa_simple* monitor = pa_simple_new(nullptr, "bench_sound_card", PA_STREAM_RECORD, "tx.monitor", "transmit start",
                                       &spec, nullptr, &attr, &error);
    if (!monitor) {
        state.SkipWithError(pa_strerror(error));
        return;
    }
    for (auto _ : state) {
        varda::e2e::WorkDir work(varda::e2e::WorkDir::Files{{"Varda.ini", "2\r\nq0opr\r\n400\r\n30\r\n1\r\n"}});
        const QString dir = QString::fromStdString(work.path());
        if (chdir(dir.toLocal8Bit().constData()) != 0) break;
        const QString link = dir + QStringLiteral("/ttyBOARD");
        QProcess board;
        board.setStandardErrorFile(dir + QStringLiteral("/board.log"));
        board.start(QStringLiteral(VARDA_MODEM_BINARY),
                    {QStringLiteral("--pty"), link, QStringLiteral("--rx-device"), QStringLiteral("rx.monitor"),
                     QStringLiteral("--tx-device"), QStringLiteral("tx"), QStringLiteral("--ptt"),
                     QStringLiteral("rigctld:") + QString::fromLatin1(rig), QStringLiteral("--ptt-lead"),
                     QString::number(leadMs)});
        board.waitForStarted(5000);
        for (int i = 0; i < 1500 && !QFileInfo::exists(link); ++i) QTest::qWait(20);
        std::vector<double> late;
        {
            varda::e2e::Station station(link.toStdString());
            station.start();
            OverStartWatch watch(std::atoi(std::strchr(rig, ':') + 1), monitor);
            QElapsedTimer t;
            t.start();
            while (station.panel(8) != QStringLiteral("Varda(IQ) V1.06 Brelo found") && t.elapsed() < 30000) QTest::qWait(50);
            for (int over = 0; over < overs && !watch.failed(); ++over) {
                watch.rearm();
                QTest::mouseClick(station.find("TXSpeedButton"), Qt::LeftButton);
                QTest::keyClicks(station.find("INPUT"), QStringLiteral("tst "));
                t.restart();
                while ((watch.keyedAt() == 0 || watch.soundAt() == 0) && t.elapsed() < 30000) QTest::qWait(20);
                if (watch.keyedAt() == 0 || watch.soundAt() == 0) break;
                late.push_back(static_cast<double>(watch.soundAt() - watch.keyedAt()) / 1000.0 - leadMs);
                QTest::mouseClick(station.find("RXSpeedButton"), Qt::LeftButton);
                t.restart();
                while ((watch.keyed() || watch.sounding()) && t.elapsed() < 30000) QTest::qWait(20);
                QTest::qWait(300);
            }
        }
        board.terminate();
        board.waitForFinished(5000);
        if (late.size() < static_cast<std::size_t>(overs)) {
            state.SkipWithError("an over did not start: no PTT or no transmit audio seen");
            break;
        }
        double sum = 0, worst = 0;
        for (const double x : late) {
            sum += x;
            if (std::fabs(x) > std::fabs(worst)) worst = x;
        }
        state.counters["late_ms"] = sum / static_cast<double>(late.size());
        state.counters["lead_ms"] = sum / static_cast<double>(late.size()) + leadMs;
        state.counters["worst_late_ms"] = worst;
    }
    pa_simple_free(monitor);
}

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
BENCHMARK(BM_TransmitStart)->Unit(benchmark::kSecond)->Iterations(1);

// The application object is left to the system at exit: destroyed after the serial port plugin's
// statics it crashes.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    std::_Exit(0);
}
