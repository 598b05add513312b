// The program's own window and serial adapter reaching the simulated board through ser2net on the
// loopback, raw TCP and Telnet with serial control alike, driven like an operator: the start-up ends
// with the board identified, a click on the spectrum retunes the board, typed text comes back from the
// board as it is sent, a server that stops shows "DSP not connected" while the window keeps working,
// and choosing the port again in the menu connects again once the server is back.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include <optional>
#include <memory>

#include "app/Terminal.h"
#include "ground/FileSource.h"
#include "port/CommPortDriver.h"
#include "port/TimedPauser.h"
#include "programs/varda/PortWiring.h"
#include "tests/support/e2e/Ser2net.h"
#include "tests/support/e2e/Station.h"
#include "tests/support/e2e/TerminalProcess.h"
#include "window/TForm1.h"

#ifndef VARDA_SIM_BINARY
#error "VARDA_SIM_BINARY must name the simulated board"
#endif

using varda::e2e::Ser2net;

Q_DECLARE_METATYPE(Ser2net::Mode)

class WindowThroughSer2net : public QObject {
    Q_OBJECT

private:
    QProcess m_sim;
    std::optional<varda::e2e::WorkDir> m_work;
    std::string m_dir;

private slots:
    void cleanup() {
        m_sim.terminate();
        if (!m_sim.waitForFinished(5000)) m_sim.kill();
        if (chdir("/") == 0) m_work.reset();
        m_dir.clear();
    }

    void operatorThroughTheServer_data() {
        QTest::addColumn<Ser2net::Mode>("mode");
        QTest::newRow("raw TCP") << Ser2net::Mode::Raw;
        QTest::newRow("RFC 2217") << Ser2net::Mode::Rfc2217;
    }

    void operatorThroughTheServer() {
        QFETCH(Ser2net::Mode, mode);
        if (Ser2net::program().empty()) QSKIP("ser2net is not installed (tools/install-deps.sh installs it)");

        m_work.emplace(varda::e2e::WorkDir::Files{{"Varda.ini", "2\r\nq0net\r\n400\r\n30\r\n1\r\n"}});
        m_dir = m_work->path();
        QVERIFY(chdir(m_dir.c_str()) == 0);
        const QString link = QString::fromStdString(m_dir) + QStringLiteral("/ttyVARDA");
        m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_sim.start(QStringLiteral(VARDA_SIM_BINARY), {QStringLiteral("--pty"), link, QStringLiteral("--quiet")});
        QVERIFY(m_sim.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(link), 5000);
        Ser2net server(link.toStdString(), mode, mode == Ser2net::Mode::Rfc2217 ? "9600n81" : "115200n81");

        varda::e2e::Station station(server.address());
        station.start();
        QTRY_VERIFY_WITH_TIMEOUT(station.window->windowShown(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(station.panel(8), QStringLiteral("Varda(IQ) V1.06 Brelo found"), 5000);

        // A click at x = 192 of the wide view tunes the board to 1497 Hz; its status frame says so.
        station.clickSpectrum(192);
        QTRY_COMPARE_WITH_TIMEOUT(station.panel(0), QStringLiteral(" 1497.00"), 5000);

        // Typed text goes to the board, which sends each character back as it leaves.
        QTest::mouseClick(station.find<QToolButton>("TXSpeedButton"), Qt::LeftButton);
        QTest::keyClicks(station.find<QPlainTextEdit>("INPUT"), QStringLiteral("de q0net"));
        QTRY_VERIFY_WITH_TIMEOUT(station.output().contains(QStringLiteral("de q0net")), 20000);
        QTest::mouseClick(station.find<QToolButton>("RXSpeedButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(station.panel(4), QStringLiteral("RX"), 10000);

        // The server stops: the window says so and keeps answering the operator.
        server.stop();
        QTRY_COMPARE_WITH_TIMEOUT(station.panel(8), QStringLiteral("DSP not connected"), 5000);
        const QString afcBefore = QString::fromStdString(station.window->caption(varda::Ctl::AFCButton));
        QTest::mouseClick(station.find("AFCButton"), Qt::LeftButton);
        QVERIFY(QString::fromStdString(station.window->caption(varda::Ctl::AFCButton)) != afcBefore);

        // The server is back; choosing the port again in the menu connects again, and the board hears the
        // next click. (Whether the board's identification on the reopened line gets through depends on
        // whether the server's setting of the line discards it, so it is not waited for.)
        QVERIFY(server.start());
        station.find<QAction>("Com21")->trigger();
        QCOMPARE(station.panel(8), QStringLiteral("unknown device connected"));
        QTRY_COMPARE_WITH_TIMEOUT(station.port->status().state, varda::PortStatus::State::Open, 5000);
        station.clickSpectrum(256);
        QTRY_COMPARE_WITH_TIMEOUT(station.panel(0), QStringLiteral(" 1996.00"), 5000);
    }
};

QTEST_MAIN(WindowThroughSer2net)
#include "window_network_test.moc"
