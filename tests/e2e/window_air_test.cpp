// The sound-card board on real parts, with the program's own window in this process so the test can
// type and click: a PulseAudio server with the null sinks "rx" (the radio's receive audio) and "tx"
// (its transmit audio), and rigctld with the dummy rig as the radio, all started by on_test_air.sh
// around this program. A recording made with the modem's modulator is played into the receive sink;
// what the board transmits is recorded from the transmit sink's monitor and decoded by the modem's
// receiver; rigctld is asked for the PTT state as the radio has it.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/RateConverter.h"
#include "band/Awgn.h"
#include "modem/PskDemodulator.h"
#include "modem/PskModulator.h"
#include "tests/support/e2e/Ser2net.h"
#include "tests/support/e2e/Station.h"
#include "tests/support/e2e/TerminalProcess.h"

#ifndef VARDA_MODEM_BINARY
#error "VARDA_MODEM_BINARY must name the sound-card board"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// How long an event that must come is waited for. The board, the sound server, rigctld and the window
// share the machine with whatever else runs on it: what takes 100 ms alone may take seconds under load,
// so the waits only bound a hang. How quickly things happen is measured in bench_sound_card.
constexpr int kEventWait = 60000;

int rigctldPort() {
    const char* address = std::getenv("VARDA_TEST_RIGCTLD");
    return address ? std::atoi(std::strchr(address, ':') + 1) : 0;
}

std::string airFile(const char* name) { return std::string(std::getenv("VARDA_TEST_AIR")) + "/" + name; }

pid_t pidIn(const char* name) {
    std::ifstream in(airFile(name));
    pid_t pid = 0;
    in >> pid;
    return pid;
}

// The radio's PTT as rigctld reports it; nullopt when rigctld does not answer.
std::optional<bool> radioKeyed(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::optional<bool> keyed;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && send(fd, "t\n", 2, MSG_NOSIGNAL) == 2) {
        char reply[16] = {};
        if (recv(fd, reply, sizeof reply - 1, 0) > 0) keyed = reply[0] == '1';
    }
    close(fd);
    return keyed;
}

// Watches the radio's PTT every 5 ms over one connection to rigctld, on a thread of its own, and keeps
// each change with its time. The window's thread only reads what it saw: a connection made from the
// window's thread for every look held the window (and with it the terminal's answers to the board's
// polls) while rigctld was slow to take it, and a new connection every 5 ms made rigctld slow.
class PttWatch {
public:
    explicit PttWatch(int port) : m_port(port), m_thread([this] { run(); }) {}
    ~PttWatch() {
        m_stop = true;
        m_thread.join();
    }
    std::vector<std::pair<Clock::time_point, bool>> changes() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_changes;
    }
    // The last answer; nullopt before the first one and while rigctld does not answer.
    std::optional<bool> state() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_state;
    }

private:
    void run() {
        int fd = -1;
        while (!m_stop) {
            if (fd < 0) {
                fd = socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_port = htons(static_cast<std::uint16_t>(m_port));
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                    close(fd);
                    fd = -1;
                }
            }
            std::optional<bool> keyed;
            char reply[16] = {};
            if (fd >= 0 && send(fd, "t\n", 2, MSG_NOSIGNAL) == 2 && recv(fd, reply, sizeof reply - 1, 0) > 0) {
                keyed = reply[0] == '1';
            } else if (fd >= 0) {
                close(fd);
                fd = -1;
            }
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                if (keyed && keyed != m_last) {
                    m_changes.emplace_back(Clock::now(), *keyed);
                    m_last = keyed;
                }
                m_state = keyed;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(keyed ? 5 : 50));
        }
        if (fd >= 0) close(fd);
    }
    int m_port;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::optional<bool> m_state, m_last;
    std::vector<std::pair<Clock::time_point, bool>> m_changes;
    std::thread m_thread;
};

// A transmission of `text` at 8 kHz as the modem's modulator makes it, in white noise at `snrDb`,
// converted to 48 kHz, with 50 ms of silence in front and 1 s behind.
std::vector<float> recording(const std::string& text, double frequency, double snrDb, std::uint64_t seed) {
    varda::modem::ModulatorConfig config;
    config.frequency = frequency;
    config.amplitude = 0.25;
    varda::modem::PskModulator modulator(config);
    std::size_t next = 0;
    modulator.nextChar = [&]() -> std::optional<std::uint8_t> {
        if (next >= text.size()) return std::nullopt;
        return static_cast<std::uint8_t>(text[next++]);
    };
    modulator.key(true);
    std::vector<float> audio;
    std::vector<float> block(80);
    while (modulator.active()) {
        std::fill(block.begin(), block.end(), 0.0F);
        modulator.addTo(block.data(), block.size());
        audio.insert(audio.end(), block.begin(), block.end());
        if (next >= text.size() && modulator.keyed()) modulator.key(false);
    }
    const double signalPower = config.amplitude * config.amplitude / 2.0 * varda::modem::PskModulator::kTextPowerRatio;
    varda::band::Awgn noise(seed);
    const double sigma = varda::band::noiseSigmaFor(signalPower, snrDb);
    for (float& x : audio) x += static_cast<float>(sigma * noise.next());
    varda::audio::RateConverter up(6.0);
    std::vector<float> out(2400, 0.0F);
    up.process(audio, out);
    out.resize(out.size() + 48000, 0.0F);
    return out;
}

void writeRaw(const QString& path, const std::vector<float>& samples) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (const float x : samples) {
        const auto s = static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0F, 32767.0F / 32768.0F) * 32768.0F));
        file.write(reinterpret_cast<const char*>(&s), 2);
    }
}

// What the modem's receiver makes of 48 kHz raw audio at `frequency`.
std::string decodeRaw(const QString& path, double frequency) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    std::vector<float> at48;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        std::int16_t s = 0;
        std::memcpy(&s, bytes.constData() + i, 2);
        at48.push_back(static_cast<float>(s) / 32768.0F);
    }
    varda::audio::RateConverter down(1.0 / 6.0);
    std::vector<float> at8;
    down.process(at48, at8);
    varda::modem::DemodulatorConfig config;
    config.frequency = frequency;
    varda::modem::PskDemodulator receiver(config);
    std::string decoded;
    receiver.onChar = [&](std::uint8_t c) { decoded.push_back(static_cast<char>(c)); };
    receiver.process(at8.data(), at8.size());
    return decoded;
}

// The fewest edits that turn `sent` into some stretch of `heard` (where it starts and ends in
// `heard` is free): the character errors of a reception of `sent` somewhere in a window's text.
std::size_t editsToBestStretch(const std::string& sent, const std::string& heard) {
    std::vector<std::size_t> row(heard.size() + 1, 0), next(heard.size() + 1);
    for (std::size_t i = 1; i <= sent.size(); ++i) {
        next[0] = i;
        for (std::size_t j = 1; j <= heard.size(); ++j)
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (sent[i - 1] == heard[j - 1] ? 0U : 1U)});
        row.swap(next);
    }
    return *std::min_element(row.begin(), row.end());
}

const QString kRawFormat = QStringLiteral("--rate=48000");

}  // namespace

class WindowOnTheAir : public QObject {
    Q_OBJECT

private:
    std::optional<varda::e2e::WorkDir> m_work;
    QString m_dir;
    QProcess m_modem;
    QProcess m_player;
    QProcess m_recorder;
    QProcess m_ownRig;
    std::unique_ptr<PttWatch> m_radio;  // the test air's rigctld

    QString log() const {
        QFile file(m_dir + QStringLiteral("/modem.log"));
        file.open(QIODevice::ReadOnly);
        return QString::fromLocal8Bit(file.readAll());
    }

    // Starts the sound-card board (receive from the rx sink, transmit into the tx sink, PTT through
    // rigctld) and the window on its line; returns once the window shows.
    std::unique_ptr<varda::e2e::Station> start(const QStringList& options = {}, int pttPort = rigctldPort()) {
        m_work.emplace(varda::e2e::WorkDir::Files{{"Varda.ini", "2\r\nq0opr\r\n400\r\n30\r\n1\r\n"},
                                                  {"cq.txt", "CQ CQ CQ de Q0OPR Q0OPR Q0OPR pse k\r\n"}});
        m_dir = QString::fromStdString(m_work->path());
        if (chdir(m_dir.toLocal8Bit().constData()) != 0) return nullptr;
        const QString link = m_dir + QStringLiteral("/ttyMODEM");
        m_radio = std::make_unique<PttWatch>(rigctldPort());
        m_modem.setStandardErrorFile(m_dir + QStringLiteral("/modem.log"));
        m_modem.start(QStringLiteral(VARDA_MODEM_BINARY),
                      QStringList{QStringLiteral("--pty"), link, QStringLiteral("--rx-device"), QStringLiteral("rx.monitor"),
                                  QStringLiteral("--tx-device"), QStringLiteral("tx"), QStringLiteral("--ptt"),
                                  QStringLiteral("rigctld:127.0.0.1:%1").arg(pttPort)} +
                          options);
        if (!m_modem.waitForStarted(5000)) return nullptr;
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(link) && t.elapsed() < kEventWait) QTest::qWait(20);
        auto station = std::make_unique<varda::e2e::Station>(link.toStdString());
        station->start();
        return station;
    }

    // The player keeps a second of audio at the server: a player starved of the processor on a
    // loaded machine would otherwise leave a gap in the recording, which the board hears as a wrong
    // character that no radio would have sent.
    void play(const std::vector<float>& samples, const QString& rate = kRawFormat) {
        writeRaw(m_dir + QStringLiteral("/played.raw"), samples);
        m_player.setStandardInputFile(m_dir + QStringLiteral("/played.raw"));
        m_player.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--device=rx"), rate,
                                                 QStringLiteral("--channels=1"), QStringLiteral("--format=s16le"),
                                                 QStringLiteral("--raw"), QStringLiteral("--latency-msec=1000")});
        m_player.waitForStarted(5000);
    }

    void recordTransmitSink() {
        m_recorder.setStandardOutputFile(m_dir + QStringLiteral("/sent.raw"));
        m_recorder.start(QStringLiteral("pacat"), {QStringLiteral("--record"), QStringLiteral("--device=tx.monitor"),
                                                   kRawFormat, QStringLiteral("--channels=1"),
                                                   QStringLiteral("--format=s16le"), QStringLiteral("--raw")});
        m_recorder.waitForStarted(5000);
    }

    // Whether the process has ended or ends within the wait: QProcess::waitForFinished alone says no
    // for a process whose end an event loop (a QTRY wait) already took.
    static bool ended(QProcess& process) {
        return process.state() == QProcess::NotRunning || process.waitForFinished(kEventWait);
    }

    void stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(1000);
    }

    // Puts the board on air with typed text and waits until the radio is keyed.
    void goOnAir(varda::e2e::Station& station, const QString& text) {
        QTRY_VERIFY_WITH_TIMEOUT(station.window->windowShown(), kEventWait);
        QTRY_COMPARE_WITH_TIMEOUT(station.panel(8), QStringLiteral("Varda(IQ) V1.06 Brelo found"), kEventWait);
        QTest::mouseClick(station.find<QToolButton>("TXSpeedButton"), Qt::LeftButton);
        QTest::keyClicks(station.find<QPlainTextEdit>("INPUT"), text);
        // The key goes on after the playback buffer and the first character: seconds on a loaded machine.
        QTRY_VERIFY2_WITH_TIMEOUT(m_radio->state().value_or(false),
                                  qPrintable(station.panel(4) + QStringLiteral(" output: ") + station.output() + QStringLiteral("\n") + log()),
                                  kEventWait);
    }

private slots:
    void cleanup() {
        stop(m_player);
        stop(m_recorder);
        stop(m_modem);
        stop(m_ownRig);
        m_radio.reset();
        m_work.reset();
    }

    void aRecordingShowsInTheWindow_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("asRecorded") << kRawFormat << QStringList{};
        // pacat --rate=48005 plays it as a sound card 104 ppm fast would deliver it.
        QTest::newRow("fastCard") << QStringLiteral("--rate=48005") << QStringList{};
        QTest::newRow("fastCardCorrected") << QStringLiteral("--rate=48005")
                                           << QStringList{QStringLiteral("--rx-ppm"), QStringLiteral("104")};
    }

    void aRecordingShowsInTheWindow() {
        QFETCH(QString, rate);
        QFETCH(QStringList, options);
        auto station = start(options);
        QVERIFY(station);
        QTRY_VERIFY_WITH_TIMEOUT(station->window->windowShown(), kEventWait);
        QTRY_COMPARE_WITH_TIMEOUT(station->panel(8), QStringLiteral("Varda(IQ) V1.06 Brelo found"), kEventWait);
        QTRY_COMPARE_WITH_TIMEOUT(station->panel(0), QStringLiteral(" 1000.00"), kEventWait);
        const std::string text = "cq cq de q0abc q0abc pse k\r";
        play(recording(text, 1003.0, 10.0, 5));
        QTRY_VERIFY2_WITH_TIMEOUT(station->output().contains(QStringLiteral("cq cq de q0abc q0abc pse k")),
                                  qPrintable(station->output() + QStringLiteral("\n") + log()), 30000);
        // The spectrum shows the signal: the wide view's column at 1000 Hz stands above the band's
        // median (x = 1000 / 7.8 = 128; the image's columns are the bins shifted by half).
        auto& state = station->state();
        std::vector<int> column(512);
        for (int x = 0; x < 512; ++x) column[static_cast<std::size_t>(x)] = state.spectrum(x < 256 ? x + 256 : x - 256, state.spectrumOtherBank);
        std::vector<int> sorted = column;
        std::nth_element(sorted.begin(), sorted.begin() + 256, sorted.end());
        const int peak = *std::max_element(column.begin() + 124, column.begin() + 133);
        QVERIFY2(peak > sorted[256] + 10, qPrintable(QStringLiteral("peak %1, median %2").arg(peak).arg(sorted[256])));
        QVERIFY2(!log().contains(QStringLiteral("underruns")), qPrintable(log()));
    }

    // Typed text goes out of the transmit sink as PSK; rigctld's radio is keyed for it and released
    // after it.
    void typedTextIsTransmittedWithThePttAroundIt() {
        auto station = start({QStringLiteral("--ptt-lead"), QStringLiteral("100"), QStringLiteral("--ptt-tail"),
                              QStringLiteral("100")});
        QVERIFY(station);
        recordTransmitSink();
        const QString sent = QStringLiteral("test de q0opr pse k");
        goOnAir(*station, sent);
        QTRY_VERIFY2_WITH_TIMEOUT(station->output().contains(sent), qPrintable(station->output() + QStringLiteral("\n") + log()),
                                  kEventWait);
        QTest::mouseClick(station->find<QToolButton>("RXSpeedButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(station->panel(4), QStringLiteral("RX"), kEventWait);
        QTRY_VERIFY_WITH_TIMEOUT(!m_radio->state().value_or(true), kEventWait);
        // The recorder writes what the monitor has delivered, which trails the board by the sink's
        // latency and more under load: its file is read again until the over is in it.
        std::string decoded;
        QElapsedTimer waited;
        waited.start();
        do {
            QTest::qWait(1000);
            decoded = decodeRaw(m_dir + QStringLiteral("/sent.raw"), 1000.0);
        } while (decoded.find(sent.toStdString()) == std::string::npos && waited.elapsed() < kEventWait);
        stop(m_recorder);
        QVERIFY2(decoded.find(sent.toStdString()) != std::string::npos, decoded.c_str());
        const auto changes = m_radio->changes();
        QCOMPARE(changes.size(), std::size_t{3});  // off, on, off
        QVERIFY(!changes[0].second && changes[1].second && !changes[2].second);
    }

    // Every way out releases the transmitter.
    void theTerminalGoneReleasesThePtt() {
        auto station = start();
        QVERIFY(station);
        goOnAir(*station, QStringLiteral("a long over that the operator never ends "));
        station.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!m_radio->state().value_or(true), kEventWait);
        // Released by the board while it runs on, not by its end.
        QCOMPARE(m_modem.state(), QProcess::Running);
        QVERIFY2(log().contains(QStringLiteral("the terminal closed the line during an over: transmitter released")),
                 qPrintable(log()));
    }

    void theTimeLimitReleasesThePtt() {
        auto station = start({QStringLiteral("--tx-limit"), QStringLiteral("3")});
        QVERIFY(station);
        goOnAir(*station, QStringLiteral("a long over "));
        QTRY_VERIFY_WITH_TIMEOUT(!m_radio->state().value_or(true), kEventWait);
        // Released by the limit (when it strikes is the keying control's unit test, on its own
        // clock), while the board is still in its over and the operator has not ended it.
        const QString text = log();
        const auto limitAt = text.indexOf(QStringLiteral("transmit time limit of 3 s reached: transmitter released"));
        QVERIFY2(limitAt > 0 && text.indexOf(QStringLiteral("PTT off"), limitAt) > limitAt, qPrintable(text));
        QCOMPARE(station->panel(4), QStringLiteral("TX"));
    }

    void aSignalReleasesThePtt() {
        auto station = start();
        QVERIFY(station);
        goOnAir(*station, QStringLiteral("a long over "));
        ::kill(static_cast<pid_t>(m_modem.processId()), SIGTERM);
        QVERIFY(ended(m_modem));
        QCOMPARE(radioKeyed(rigctldPort()), std::optional<bool>(false));
    }

    // Starts the test's own rigctld on a free port and returns the port once it answers (0 if it never
    // does). A port picked free can be taken again before rigctld binds it (by any connection's own
    // port), and rigctld then exits at once: it is tried again on another port.
    int startOwnRig() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int port = varda::e2e::freePort();
            if (port <= 0) continue;
            m_ownRig.start(QStringLiteral("rigctld"), {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-P"),
                                                       QStringLiteral("RIG"), QStringLiteral("-T"),
                                                       QStringLiteral("127.0.0.1"), QStringLiteral("-t"), QString::number(port)});
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < kEventWait && m_ownRig.state() != QProcess::NotRunning) {
                if (radioKeyed(port).has_value()) return port;
                QTest::qWait(50);
            }
            m_ownRig.kill();
            m_ownRig.waitForFinished(kEventWait);
        }
        return 0;
    }

    // A rigctld of its own, on a port of its own, so the others keep theirs.
    void rigctldGoneStopsTheBoard() {
        const int port = startOwnRig();
        QVERIFY2(port > 0, "rigctld of its own did not start");
        auto station = start({}, port);
        QVERIFY(station);
        // The board keys this rigctld, so the watch goes over to it.
        m_radio = std::make_unique<PttWatch>(port);
        goOnAir(*station, QStringLiteral("a long over "));
        m_ownRig.kill();
        m_ownRig.waitForFinished(kEventWait);
        QVERIFY(ended(m_modem));
        QVERIFY2(log().contains(QStringLiteral("stopping: the transmitter's keying failed")) && log().contains(QStringLiteral("rigctld")),
                 qPrintable(log()));
        QTRY_COMPARE_WITH_TIMEOUT(station->panel(8), QStringLiteral("DSP not connected"), kEventWait);
    }

    // Two stations on one air: each one's transmit sink is carried into the other's receive sink,
    // with white noise played into both. Station A calls CQ with the CQ button; station B answers
    // by typed text; each window reads the other.
    void twoStationsOnOneAir() {
        const auto load = [](const QString& args) {
            QProcess pactl;
            pactl.start(QStringLiteral("pactl"), QStringList{QStringLiteral("load-module")} + args.split(QLatin1Char(' ')));
            pactl.waitForFinished(5000);
            return QString::fromLocal8Bit(pactl.readAllStandardOutput()).trimmed();
        };
        const QString sink = QStringLiteral("rate=48000 channels=1 format=s16le");
        QStringList modules{load(QStringLiteral("module-null-sink sink_name=rxB ") + sink),
                            load(QStringLiteral("module-null-sink sink_name=txB ") + sink)};
        modules << load(QStringLiteral("module-loopback source=tx.monitor sink=rxB latency_msec=60 source_dont_move=1 sink_dont_move=1"))
                << load(QStringLiteral("module-loopback source=txB.monitor sink=rx latency_msec=60 source_dont_move=1 sink_dont_move=1"));
        for (const QString& m : modules) QVERIFY2(!m.isEmpty(), "a module did not load");
        const auto unload = qScopeGuard([&modules] {
            // Newest first: a loopback goes by itself with the sink it plays into.
            for (auto m = modules.crbegin(); m != modules.crend(); ++m)
                QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), *m});
        });

        // Noise at -30 dBFS (RMS over the whole 24 kHz), 90 s of it into each receive sink.
        varda::band::Awgn awgn(11);
        std::vector<float> noise(48000 * 90);
        for (float& x : noise) x = static_cast<float>(0.0316 * awgn.next());
        auto station = start();
        QVERIFY(station);
        play(noise);
        QProcess noiseB;
        noiseB.setStandardInputFile(m_dir + QStringLiteral("/played.raw"));
        noiseB.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--device=rxB"), kRawFormat,
                                              QStringLiteral("--channels=1"), QStringLiteral("--format=s16le"),
                                              QStringLiteral("--raw")});
        QProcess modemB;
        const QString linkB = m_dir + QStringLiteral("/ttyMODEM-B");
        modemB.setStandardErrorFile(m_dir + QStringLiteral("/modem-b.log"));
        modemB.start(QStringLiteral(VARDA_MODEM_BINARY), {QStringLiteral("--pty"), linkB, QStringLiteral("--rx-device"),
                                                         QStringLiteral("rxB.monitor"), QStringLiteral("--tx-device"),
                                                         QStringLiteral("txB")});
        QVERIFY(modemB.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(linkB), kEventWait);
        auto stationB = std::make_unique<varda::e2e::Station>(linkB.toStdString());
        stationB->start();
        const auto stopB = qScopeGuard([&] {
            stationB.reset();
            stop(modemB);
            stop(noiseB);
        });
        for (auto* s : {station.get(), stationB.get()}) {
            QTRY_VERIFY_WITH_TIMEOUT(s->window->windowShown(), kEventWait);
            QTRY_COMPARE_WITH_TIMEOUT(s->panel(8), QStringLiteral("Varda(IQ) V1.06 Brelo found"), kEventWait);
        }

        QFile cqFile(m_dir + QStringLiteral("/cq.txt"));
        QVERIFY(cqFile.open(QIODevice::ReadOnly));
        const std::string cq = QString::fromLatin1(cqFile.readAll()).simplified().toStdString();
        QTest::mouseClick(station->find("Button2"), Qt::LeftButton);  // the CQ button
        QTRY_COMPARE_WITH_TIMEOUT(station->panel(4), QStringLiteral("TX"), kEventWait);
        QTRY_COMPARE_WITH_TIMEOUT(station->panel(4), QStringLiteral("RX"), 90000);

        const std::string answer = "q0opr de q0two q0two ge om ur rst 599 599 k";
        QTest::mouseClick(stationB->find<QToolButton>("TXSpeedButton"), Qt::LeftButton);
        QTest::keyClicks(stationB->find<QPlainTextEdit>("INPUT"), QString::fromStdString(answer));
        QTRY_VERIFY_WITH_TIMEOUT(stationB->output().contains(QString::fromStdString(answer)), 2 * kEventWait);
        QTest::mouseClick(stationB->find<QToolButton>("RXSpeedButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(stationB->panel(4), QStringLiteral("RX"), kEventWait);
        QTest::qWait(2000);

        const std::string heardByB = stationB->output().simplified().toStdString();
        const std::string heardByA = station->output().simplified().toStdString();
        const std::size_t errorsB = editsToBestStretch(cq, heardByB.substr(0, heardByB.find(answer)));
        const std::size_t errorsA = editsToBestStretch(answer, heardByA.substr(heardByA.find(cq) + cq.size()));
        const double cer = static_cast<double>(errorsA + errorsB) / static_cast<double>(cq.size() + answer.size());
        qInfo("two stations, noise -30 dBFS: CER %.4f (%zu errors in %zu characters)", cer, errorsA + errorsB,
              cq.size() + answer.size());
        // Both read cleanly: at most one character in a hundred wrong.
        QVERIFY2(cer <= 0.01, qPrintable(QString::fromStdString("B heard: " + heardByB + "\nA heard: " + heardByA)));
    }

    // Last: the sound server does not come back.
    void theSoundServerGoneReleasesThePtt() {
        auto station = start();
        QVERIFY(station);
        goOnAir(*station, QStringLiteral("a long over "));
        const auto killedAt = Clock::now();
        ::kill(pidIn("pulse.pid"), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(!m_radio->state().value_or(true), kEventWait);
        qInfo("PTT off %lld ms after the sound server died (rigctld asked every 5 ms)",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killedAt).count()));
        QVERIFY(ended(m_modem));
        // The board released the radio on the lost server, before it ended.
        const QString text = log();
        const auto lostAt = text.indexOf(QStringLiteral("lost the sound server"));
        const auto offAt = text.indexOf(QStringLiteral("PTT off"), lostAt);
        QVERIFY2(lostAt >= 0 && offAt > lostAt && text.indexOf(QStringLiteral("stopped"), offAt) > offAt, qPrintable(text));
        QTRY_COMPARE_WITH_TIMEOUT(station->panel(8), QStringLiteral("DSP not connected"), kEventWait);
    }
};

QTEST_MAIN(WindowOnTheAir)
#include "window_air_test.moc"
