// The up-downs after a start from a settings file whose levels lie outside their ranges (4000 mVpp is
// level 1000 for NF, 0 .. 255; 50 dB is position 100 for SPLEV, 0 .. 80): they keep the position read,
// an arrow towards the far end of the range moves nothing, and the other arrow takes one step.
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "tests/support/qt/TestWindow.h"
#include "window/UpDown.h"

using namespace varda;
using varda::test::TestWindow;

// Two data-driven tests press an arrow with a simulated mouse click, then read back the control
// and the terminal state. The first goes through the whole start, from settings file through
// FormCreate to the timer ticks, because that is how a position outside the range gets in. The
// second sets SPLEV directly and looks at the end stops. Qt Test pairs a slot with the _data slot
// of the same name and runs it once per row.
class UpDownsTest : public QObject {
    Q_OBJECT

private slots:
    void firstClickAfterTheStart_data();
    void firstClickAfterTheStart();
    void arrowsWithinTheRange_data();
    void arrowsWithinTheRange();
};

void UpDownsTest::firstClickAfterTheStart_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("upDown");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");  // of NFAmp or specoffset
    // The pendingCommand expected after the click; 0 means it stays as the test cleared it.
    QTest::addColumn<int>("code");

    // The third line is the NF level in mVpp, four to a position, and the fourth the SPLEV value
    // in dB, two positions to a dB. In the low file below, -8 therefore gives -2 and -10 gives
    // -20.
    const QString loud = QStringLiteral("2\r\nq0abc\r\n4000\r\n50\r\n0\r\n");
    // NF moves by 1, so the click lands on 999: a step back towards the range is not clamped to
    // 255.
    QTest::newRow("NF down from 1000") << loud << "NF" << false << 999 << "3996mVss" << 30;
    QTest::newRow("NF up from 1000: nothing") << loud << "NF" << true << 1000 << "4000mVss" << 0;
    QTest::newRow("SPLEV down from 100") << loud << "SPLEV" << false << 80 << "40dB" << 0;
    QTest::newRow("SPLEV up from 100: nothing") << loud << "SPLEV" << true << 100 << "50dB" << 0;
    const QString low = QStringLiteral("2\r\nq0abc\r\n-8\r\n-10\r\n0\r\n");
    QTest::newRow("NF up from -2") << low << "NF" << true << -1 << "-4mVss" << 30;
    QTest::newRow("NF down from -2: nothing") << low << "NF" << false << -2 << "-8mVss" << 0;
    QTest::newRow("SPLEV up from -20") << low << "SPLEV" << true << 0 << "0dB" << 0;
}

void UpDownsTest::firstClickAfterTheStart() {
    QFETCH(QString, ini);
    QFETCH(QString, upDown);
    QFETCH(bool, up);
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(int, code);

    TestWindow window;
    window.files.put("Varda.ini", ini.toStdString());
    window.form.setSkipStartupMessages(true);
    window.form.terminal().FormCreate();
    // The window appears some ticks after FormCreate. Ten ticks bound the wait, so a start that
    // gets stuck fails at the next check instead of looping forever.
    for (int tick = 0; tick < 10 && !window.form.windowShown(); ++tick) window.form.terminal().Timer1Timer();
    QVERIFY(window.form.windowShown());
    // Cleared after the start, so that a code found below comes from the click.
    window.state().pendingCommand = 0;

    auto* control = window.find<UpDown>(upDown);
    QTest::mouseClick(up ? control->upArrow() : control->downArrow(), Qt::LeftButton);
    QCOMPARE(control->position(), position);
    const QString shows = upDown == QLatin1String("NF") ? QStringLiteral("NFAmp") : QStringLiteral("specoffset");
    QCOMPARE(window.find<QLineEdit>(shows)->text(), text);
    QCOMPARE(int(window.state().pendingCommand), code);
    if (upDown == QLatin1String("NF")) QCOMPARE(window.state().nfLevel, position);
}

void UpDownsTest::arrowsWithinTheRange_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("clicked");

    // SPLEV: 0 .. 80 in steps of 20. A step that would pass an end stops there.
    QTest::newRow("up from 40") << 40 << true << 60 << true;
    // 70 + 20 would be 90; the click ends on 80 and still counts as a change.
    QTest::newRow("up from 70 stops at 80") << 70 << true << 80 << true;
    QTest::newRow("up at 80") << 80 << true << 80 << false;
    QTest::newRow("down from 10 stops at 0") << 10 << false << 0 << true;
    QTest::newRow("down at 0") << 0 << false << 0 << false;
}

void UpDownsTest::arrowsWithinTheRange() {
    QFETCH(int, from);
    QFETCH(bool, up);
    QFETCH(int, to);
    QFETCH(bool, clicked);

    TestWindow window;
    auto* splev = window.find<UpDown>(QStringLiteral("SPLEV"));
    splev->setPosition(from);
    // -1 lies outside 0 .. 80 and is set after setPosition, so it survives unless the click itself
    // writes specOffset.
    window.state().specOffset = -1;
    QTest::mouseClick(up ? splev->upArrow() : splev->downArrow(), Qt::LeftButton);
    QCOMPARE(splev->position(), to);
    QCOMPARE(window.state().specOffset, clicked ? to : -1);
}

QTEST_MAIN(UpDownsTest)
#include "updowns_test.moc"
