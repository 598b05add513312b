// The program's own window, serial adapter and pauses against the simulated board on a
// pseudo-terminal, driven like an operator: typed text goes out as a PSK31 signal at the tuned
// frequency and comes back into OUTPUT as it leaves; a click on the spectrum retunes the board; a
// click on a station's trace brings its callsign into OUTPUT while the dial's needle moves; and a CQ
// on a clear frequency brings an answer with the operator's callsign.
#include <QApplication>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "app/Terminal.h"
#include "ground/FileSource.h"
#include "host/WavReader.h"
#include "modem/PskDemodulator.h"
#include "modem/SampleRate.h"
#include "port/CommPortDriver.h"
#include "port/TimedPauser.h"
#include "programs/varda/PortWiring.h"
#include "tests/support/e2e/Station.h"
#include "tests/support/e2e/TerminalProcess.h"
#include "window/TForm1.h"

#ifndef VARDA_SIM_BINARY
#error "VARDA_SIM_BINARY must name the simulated board"
#endif

namespace {

// Samples of an 8 kHz mono 16-bit WAV file, as floats in -1..1.
std::vector<float> readWav(const QString& path) {
    varda::host::WavReader reader;
    if (!reader.open(path.toStdString()) || reader.sampleRate() != varda::modem::kSampleRate) return {};
    std::vector<float> samples;
    std::vector<float> chunk(4096);
    while (const std::size_t got = reader.read(chunk)) samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    return samples;
}

}  // namespace

class WindowWithSimulatedBoard : public QObject {
    Q_OBJECT

private:
    std::optional<varda::e2e::WorkDir> m_work;
    QString m_dir;
    QProcess m_sim;

    // Starts the simulated board and the window's start-up; returns once the window shows.
    std::unique_ptr<varda::e2e::Station> start(const QStringList& simOptions) {
        m_work.emplace(varda::e2e::WorkDir::Files{{"Varda.ini", "2\r\nq0opr\r\n400\r\n30\r\n1\r\n"}});
        m_dir = QString::fromStdString(m_work->path());
        if (chdir(m_dir.toLocal8Bit().constData()) != 0) return nullptr;
        const QString link = m_dir + QStringLiteral("/ttyVARDA");
        m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_sim.start(QStringLiteral(VARDA_SIM_BINARY), QStringList{QStringLiteral("--pty"), link} + simOptions);
        if (!m_sim.waitForStarted(5000)) return nullptr;
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(link) && t.elapsed() < 5000) QTest::qWait(20);
        auto station = std::make_unique<varda::e2e::Station>(link.toStdString());
        station->start();
        return station;
    }

    void stopSim() {
        m_sim.terminate();
        if (!m_sim.waitForFinished(5000)) m_sim.kill();
    }

private slots:
    void cleanup() {
        if (m_sim.state() != QProcess::NotRunning) stopSim();
        m_work.reset();
    }

    void typedTextIsTransmittedAtTheClickedFrequency() {
        auto station = start({QStringLiteral("--quiet"), QStringLiteral("--seed"), QStringLiteral("7"),
                              QStringLiteral("--wav"), QStringLiteral("band.wav")});
        QVERIFY(station);
        QTRY_VERIFY_WITH_TIMEOUT(station->window->windowShown(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(station->window->panelText(8)),
                                  QStringLiteral("Varda(IQ) V1.06 Brelo found"), 5000);

        // A click at x = 192 of the wide view asks for trunc(192 x 7.8) = 1497 Hz.
        QWidget* spektrum = station->window->findChild<QWidget*>(QStringLiteral("Spektrum"));
        QVERIFY(spektrum);
        QTest::mousePress(spektrum, Qt::LeftButton, {}, QPoint(192, 70));
        QTest::mouseRelease(spektrum, Qt::LeftButton, {}, QPoint(192, 70));
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(station->window->panelText(0)), QStringLiteral(" 1497.00"), 5000);

        QTest::mouseClick(station->window->findChild<QToolButton*>(QStringLiteral("TXSpeedButton")), Qt::LeftButton);
        auto* input = station->window->findChild<QPlainTextEdit*>(QStringLiteral("INPUT"));
        const QString sent = QStringLiteral("test de q0opr pse k");
        QTest::keyClicks(input, sent);
        // The board echoes each character once it has been modulated: about 1.5 s a word at 31.25 baud.
        QTRY_VERIFY_WITH_TIMEOUT(station->output().contains(sent), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(station->window->panelText(4)), QStringLiteral("TX"), 1000);
        QTest::mouseClick(station->window->findChild<QToolButton*>(QStringLiteral("RXSpeedButton")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(station->window->panelText(4)), QStringLiteral("RX"), 10000);
        stopSim();

        // The recording holds the text as a PSK31 signal at the clicked frequency.
        const std::vector<float> band = readWav(m_dir + QStringLiteral("/band.wav"));
        QVERIFY2(band.size() > varda::modem::kSampleRate, "a second of the band or more was recorded");
        varda::modem::DemodulatorConfig config;
        config.frequency = 1497;
        varda::modem::PskDemodulator receiver(config);
        std::string decoded;
        receiver.onChar = [&](std::uint8_t c) { decoded.push_back(static_cast<char>(c)); };
        receiver.process(band.data(), band.size());
        QVERIFY2(decoded.find(sent.toStdString()) != std::string::npos, decoded.c_str());
    }

    void clickOnAStationShowsItsCallsignAndMovesTheNeedle() {
        auto station = start({QStringLiteral("--seed"), QStringLiteral("1")});
        QVERIFY(station);
        QTRY_VERIFY_WITH_TIMEOUT(station->window->windowShown(), 15000);
        // A newer command replaces one the board has not collected yet: let each go out before the next.
        auto& state = station->state();
        auto collected = [&state] { return state.pendingCommand == 0 || state.pendingCommand == 9; };
        QTRY_VERIFY_WITH_TIMEOUT(collected(), 2000);  // the wide view, stored as the start-up ends
        QTest::mouseClick(station->window->findChild<QWidget*>(QStringLiteral("AFCButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(collected(), 2000);
        QTest::mouseClick(station->window->findChild<QWidget*>(QStringLiteral("DCDButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(collected(), 2000);

        // Find a station as an operator does: the trace that stands highest above the band, summed
        // over the frames of a few seconds so that a station between overs still shows.
        std::vector<long> sum(512, 0);
        for (int look = 0; look < 40; ++look) {
            QTest::qWait(150);
            for (int x = 0; x < 512; ++x) {
                const int bin = x < 256 ? x + 256 : x - 256;
                sum[static_cast<std::size_t>(x)] += state.spectrum(bin, state.spectrumOtherBank);  // last drawn
            }
        }
        // Stations sit between 300 and 3700 Hz: x 39 to 473 of the wide view. Try the strongest traces
        // in turn, as an operator would, since a trace may be a station in another mode.
        std::vector<int> peaks;
        for (int x = 52; x <= 463; ++x) {
            const auto at = [&sum](int i) { return sum[static_cast<std::size_t>(i)]; };
            if (at(x) >= at(x - 1) && at(x) >= at(x + 1) && at(x) >= at(x - 2) && at(x) >= at(x + 2)) peaks.push_back(x);
        }
        std::sort(peaks.begin(), peaks.end(), [&sum](int a, int b) { return sum[static_cast<std::size_t>(a)] > sum[static_cast<std::size_t>(b)]; });
        // The two tones of an idle signal are one station: keep the strongest of peaks close together.
        std::vector<int> stations;
        for (int x : peaks) {
            const bool near = std::any_of(stations.begin(), stations.end(), [x](int s) { return std::abs(s - x) <= 8; });
            if (!near && stations.size() < 4) stations.push_back(x);
        }

        QWidget* spektrum = station->window->findChild<QWidget*>(QStringLiteral("Spektrum"));
        static const QRegularExpression callsign(QStringLiteral("\\bQ[0-9][A-Z]{2,3}\\b"));
        const double needleBefore = state.needleAngle;
        QString tried;
        bool heard = false;
        for (int x : stations) {
            const qsizetype before = station->output().size();
            QTest::mousePress(spektrum, Qt::LeftButton, {}, QPoint(x, 70));
            QTest::mouseRelease(spektrum, Qt::LeftButton, {}, QPoint(x, 70));
            QElapsedTimer listening;
            listening.start();
            while (!heard && listening.elapsed() < 40000) {
                QTest::qWait(200);
                heard = callsign.match(station->output().mid(before)).hasMatch();
            }
            tried += QStringLiteral(" %1").arg(x);
            if (heard) break;
        }
        QVERIFY2(heard, qPrintable(QStringLiteral("tried x =%1; output: %2").arg(tried, station->output())));
        QVERIFY(state.needleAngle != needleBefore);
    }

    void aCqOnAClearFrequencyIsAnswered() {
        auto station = start({QStringLiteral("--seed"), QStringLiteral("3")});
        QVERIFY(station);
        QTRY_VERIFY_WITH_TIMEOUT(station->window->windowShown(), 15000);
        auto& state = station->state();
        QTRY_VERIFY_WITH_TIMEOUT(state.pendingCommand == 0 || state.pendingCommand == 9, 2000);

        // A clear frequency, as an operator finds one: the quietest stretch of the wide view over a
        // few seconds, well inside 300..3700 Hz.
        std::vector<long> sum(512, 0);
        for (int look = 0; look < 20; ++look) {
            QTest::qWait(150);
            for (int x = 0; x < 512; ++x) sum[static_cast<std::size_t>(x)] += state.spectrum(x < 256 ? x + 256 : x - 256, state.spectrumOtherBank);
        }
        int clear = 0;
        long quietest = -1;
        for (int x = 80; x <= 430; ++x) {
            long around = 0;
            for (int d = -20; d <= 20; ++d) around += sum[static_cast<std::size_t>(x + d)];
            if (quietest < 0 || around < quietest) {
                quietest = around;
                clear = x;
            }
        }
        QWidget* spektrum = station->window->findChild<QWidget*>(QStringLiteral("Spektrum"));
        QTest::mousePress(spektrum, Qt::LeftButton, {}, QPoint(clear, 70));
        QTest::mouseRelease(spektrum, Qt::LeftButton, {}, QPoint(clear, 70));
        QTRY_VERIFY_WITH_TIMEOUT(state.pendingCommand == 0, 2000);

        QTest::mouseClick(station->window->findChild<QToolButton*>(QStringLiteral("TXSpeedButton")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(station->window->panelText(4)), QStringLiteral("TX"), 5000);
        const QString cq = QStringLiteral("cq cq de q0opr q0opr pse k");
        QTest::keyClicks(station->window->findChild<QPlainTextEdit*>(QStringLiteral("INPUT")), cq);
        QTRY_VERIFY_WITH_TIMEOUT(station->output().contains(cq), 30000);
        QTest::mouseClick(station->window->findChild<QToolButton*>(QStringLiteral("RXSpeedButton")), Qt::LeftButton);
        const qsizetype afterCq = station->output().indexOf(cq) + cq.size();

        // A station answers on the operator's frequency once the operator is back on receive:
        // "Q0OPR Q0OPR de <its call> ..." comes out of the receiver.
        static const QRegularExpression answer(QStringLiteral("Q0OPR Q0OPR de Q[0-9][A-Z]{2,3}\\b"));
        QTRY_VERIFY2_WITH_TIMEOUT(answer.match(station->output().mid(afterCq)).hasMatch(),
                                  qPrintable(QStringLiteral("clicked x = %1; output: %2").arg(clear).arg(station->output())), 40000);
    }
};

QTEST_MAIN(WindowWithSimulatedBoard)
#include "window_sim_test.moc"
