// The program's own window, serial adapter and pauses on a pseudo-terminal, driven like an operator:
// text typed into INPUT reaches a scripted board one byte per transmit poll after 0x00 1, and the
// status bar shows what the board's frames say.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <cstdlib>
#include <unistd.h>

#include "app/Terminal.h"
#include "tests/support/e2e/PtyBoard.h"
#include "tests/support/e2e/Station.h"
#include "tests/support/e2e/TerminalProcess.h"

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

class WindowTyping : public QObject {
    Q_OBJECT

private:
    // Writes a poll and keeps the window's event loop running until the reply has come and gone quiet.
    Bytes exchange(varda::e2e::PtyBoard& board, const Bytes& poll) {
        board.write(poll);
        Bytes reply;
        QElapsedTimer timer;
        timer.start();
        qint64 lastByte = -1;
        while (timer.elapsed() < 300) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const Bytes got = board.readUntilQuiet(0ms, 1ms);
            if (!got.empty()) {
                reply.insert(reply.end(), got.begin(), got.end());
                lastByte = timer.elapsed();
            } else if (lastByte >= 0 && timer.elapsed() - lastByte > 20) {
                break;
            }
            QThread::usleep(500);
        }
        return reply;
    }

private slots:
    void typedTextReachesTheBoardAndStatusShows() {
        varda::e2e::PtyBoard board;
        const varda::e2e::WorkDir dir(varda::e2e::WorkDir::Files{{"Varda.ini", "2\r\nq0key\r\n400\r\n30\r\n0\r\n"}});
        QVERIFY(chdir(dir.path().c_str()) == 0);

        varda::e2e::Station station(board.slavePath());
        varda::TForm1& window = *station.window;
        station.start();
        QTRY_VERIFY_WITH_TIMEOUT(window.windowShown(), 10000);
        QCOMPARE(QString::fromStdString(window.panelText(8)), QStringLiteral("unknown device connected"));

        // The operator presses TX and types; the board collects the command, then polls for text.
        auto* tx = window.findChild<QToolButton*>(QStringLiteral("TXSpeedButton"));
        QVERIFY(tx);
        QTest::mouseClick(tx, Qt::LeftButton);
        auto* input = window.findChild<QPlainTextEdit*>(QStringLiteral("INPUT"));
        QVERIFY(input);
        QTest::keyClicks(input, QStringLiteral("cq de q0key"));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(exchange(board, {0x00, 0x02}), (Bytes{0x00, 0x01}));

        Bytes text;
        for (int poll = 0; poll < 40 && text.size() < 12; ++poll) {
            const Bytes reply = exchange(board, {0x00, 0x01});
            // A keep-alive code stored by the tick may come first; it is not text.
            if (reply.size() == 2 && reply[0] == 0x00) continue;
            QVERIFY2(reply.size() <= 1, "one text byte per transmit poll");
            text.insert(text.end(), reply.begin(), reply.end());
        }
        const std::string expected = "cq de q0key\r";
        QCOMPARE(std::string(text.begin(), text.end()), expected);

        // A status frame on air, and the identification.
        board.write({0x00, 0x03, 0x0F, 0xA0, 0x85, 0x00, 0x04, 0x07});
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(window.panelText(0)), QStringLiteral(" 1000.00"), 5000);
        QCOMPARE(QString::fromStdString(window.panelText(4)), QStringLiteral("TX"));
        QCOMPARE(QString::fromStdString(window.caption(varda::Ctl::OnAirPanel)), QStringLiteral("On Air"));
        QCOMPARE(QString::fromStdString(window.panelText(8)), QStringLiteral("Varda(IQ) V1.06 Brelo found"));
    }
};

QTEST_MAIN(WindowTyping)
#include "window_typing_test.moc"
