// The status bar on the window: the identification frame's byte in panel 8, control codes included, and
// a frame that a change of port leaves open, which the new port's bytes complete.
#include <QAction>
#include <QLabel>
#include <QTest>

#include <memory>

#include "tests/support/qt/TestWindow.h"

using namespace varda;
using varda::test::TestWindow;

class StatusTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_window = std::make_unique<TestWindow>(); }
    void cleanup() { m_window.reset(); }

    void identification_data();
    void identification();
    void portChangeWithAFrameOpen();

private:
    void receive(const std::vector<std::uint8_t>& bytes) {
        m_window->form.terminal().CommPortDriver1ReceiveData(bytes.data(), static_cast<int>(bytes.size()));
    }
    QImage panel8() const {
        QLabel* label = m_window->form.controls().panel(8);
        return label->grab().toImage();
    }

    std::unique_ptr<TestWindow> m_window;
};

void StatusTest::identification_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<QByteArray>("text");

    const QByteArray notFound("Varda(IQ) V1.06 not found: ");
    QTest::newRow("7: found") << 7 << QByteArray("Varda(IQ) V1.06 Brelo found");
    QTest::newRow("65: A") << 65 << notFound + 'A';
    QTest::newRow("0") << 0 << notFound + '\0';
    QTest::newRow("10: line feed") << 10 << notFound + '\n';
    QTest::newRow("13: carriage return") << 13 << notFound + '\r';
    QTest::newRow("228: Windows-1252") << 228 << notFound + '\xe4';
}

void StatusTest::identification() {
    QFETCH(int, byte);
    QFETCH(QByteArray, text);

    // What the panel shows of the common start, with a blank where the byte goes.
    receive({0x00, 0x04, ' '});
    const QImage blank = panel8();
    receive({0x00, 0x04, static_cast<std::uint8_t>(byte)});
    const std::string shown = m_window->form.panelText(8);
    QCOMPARE(QByteArray(shown.data(), static_cast<qsizetype>(shown.size())), text);
    if (byte == 7) return;
    // The panel keeps one line: the common start stays where it was.
    const QImage now = panel8();
    const int start = QFontMetrics(m_window->form.controls().panel(8)->font()).horizontalAdvance(QStringLiteral("Varda(IQ) V1.06 not found:"));
    QCOMPARE(now.copy(0, 0, start, now.height()), blank.copy(0, 0, start, blank.height()));
}

void StatusTest::portChangeWithAFrameOpen() {
    // The decoder is not reset: the first bytes from the new port complete the status frame.
    receive({0x00, 0x03, 0x0F});
    m_window->find<QAction>(QStringLiteral("Com11"))->trigger();
    QCOMPARE(QString::fromStdString(m_window->form.panelText(7)), QStringLiteral("COM 1"));
    QCOMPARE(QString::fromStdString(m_window->form.panelText(8)), QStringLiteral("unknown device connected"));
    receive({0xA0, 0x85, 'x'});
    QCOMPARE(QString::fromStdString(m_window->form.panelText(0)), QStringLiteral(" 1000.00"));
    QCOMPARE(QString::fromStdString(m_window->form.panelText(4)), QStringLiteral("TX"));
    QCOMPARE(QString::fromStdString(m_window->form.caption(Ctl::OnAirPanel)), QStringLiteral("On Air"));
}

QTEST_MAIN(StatusTest)
#include "status_test.moc"
