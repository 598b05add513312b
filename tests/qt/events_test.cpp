// Every widget event reaches the terminal handler of its name, as the operator raises it: clicks,
// accelerators, hidden menu shortcuts, arrows, double clicks and the mouse on the spectrum.
#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cstdlib>
#include <fcntl.h>
#include <memory>

#include "ground/TxRing.h"
#include "port/CommPortDriver.h"
#include "port/TimedPauser.h"
#include "tests/support/qt/TestWindow.h"
#include "window/ImageView.h"
#include "window/UpDown.h"

using namespace varda;
using varda::test::TestWindow;

// Raises one event at a time through QTest and then reads what it left in the terminal state, the
// panels or the window. Qt Test calls init() before every data row and cleanup() after it, so
// positions, ticks and queued text never carry over from one row to the next. Most tests clear
// pendingCommand, raise the event and compare the code found there, with 0 meaning that nothing
// was stored. Events that store no code are judged by their traces instead, such as ring contents,
// menu ticks or the text of a field. portOpening builds a second form of its own over a real
// CommPortDriver.
class EventsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_window.reset(); }

    void handlers_data();
    void handlers();
    void ftuneLimits_data();
    void ftuneLimits();
    void spectrumLevel();
    void menuTicks_data();
    void menuTicks();
    void spektrumMouse_data();
    void spektrumMouse();
    void callDoubleClicks_data();
    void callDoubleClicks();
    void memoryButtons_data();
    void memoryButtons();
    void rigQueuesItsText();
    void exitClosesPortAndWindow();
    void versionBox();
    void portOpening_data();
    void portOpening();

private:
    std::unique_ptr<TestWindow> m_window;
};

// The window has to be active as well as shown, since Qt delivers shortcuts and keyboard focus to
// the active window. The file contents are kept short so that the amount of queued text can be
// counted by hand.
void EventsTest::init() {
    m_window = std::make_unique<TestWindow>();
    m_window->files.put("cq.txt", "cq");
    m_window->files.put("rig.txt", "rig");
    QVERIFY(m_window->showActive());
}

// The word in "how" picks the branch in handlers(): click, setSelected, setDown, menu or key, and
// any other word is taken as an UpDown arrow. An empty control is allowed for key rows and sends
// the key to the form itself.
void EventsTest::handlers_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("code");  // pendingCommand afterwards; 0 when no handler ran

    QTest::newRow("BPSK, already pressed") << "BPSKSpeedButton" << "click" << 0 << 13;
    QTest::newRow("QPSK") << "QPSKSpeedButton" << "click" << 0 << 11;
    QTest::newRow("TX") << "TXSpeedButton" << "click" << 0 << 1;
    QTest::newRow("RX, already pressed") << "RXSpeedButton" << "click" << 0 << 2;
    QTest::newRow("REV") << "REV" << "click" << 0 << 23;
    QTest::newRow("MONI") << "MONIButton" << "click" << 0 << 29;
    QTest::newRow("DCD") << "DCDButton" << "click" << 0 << 25;
    QTest::newRow("AFC") << "AFCButton" << "click" << 0 << 27;
    QTest::newRow("FAST LOCK") << "FASTAFC" << "click" << 0 << 46;
    QTest::newRow("AVG") << "AVG" << "click" << 0 << 38;
    QTest::newRow("CW-ID out") << "cwcll" << "click" << 0 << 37;
    QTest::newRow("QRZ") << "Button5" << "click" << 0 << 1;
    QTest::newRow("MYCALL") << "MYCButton" << "click" << 0 << 20;
    QTest::newRow("CWID ON") << "RadioButton1" << "click" << 0 << 21;
    // Clicking a radio button that is already selected stores nothing, whereas a speed button that
    // is already down, such as BPSK or RX above, still stores its code.
    QTest::newRow("CWID OFF, already selected") << "RadioButton2" << "click" << 0 << 0;
    QTest::newRow("narrow view") << "NarrowButton" << "click" << 0 << 15;
    QTest::newRow("spectrum off") << "OFFButton" << "click" << 0 << 19;
    QTest::newRow("4kHz, already selected") << "WideButton" << "click" << 0 << 0;
    // This row and the next change a control from code. A click on the same controls stores 15 and
    // 1, so the 0 shows that setSelected and setDown do not run the click handler.
    QTest::newRow("narrow selected from code") << "NarrowButton" << "setSelected" << 0 << 0;
    QTest::newRow("TX set down from code") << "TXSpeedButton" << "setDown" << 0 << 0;
    QTest::newRow("CQ") << "Button2" << "click" << 0 << 1;
    QTest::newRow("Tuning Up entry") << "N1" << "menu" << 0 << 5;
    QTest::newRow("Tuning Down entry") << "N2" << "menu" << 0 << 6;
    QTest::newRow("FastUp entry") << "FastUp1" << "menu" << 0 << 7;
    QTest::newRow("FastDown entry") << "FastDown1" << "menu" << 0 << 8;
    QTest::newRow("TX entry") << "TX1" << "menu" << 0 << 1;
    QTest::newRow("RX entry") << "RX1" << "menu" << 0 << 2;
    QTest::newRow("Varda16 entry") << "PSK161" << "menu" << 0 << 31;
    QTest::newRow("Varda21 entry") << "PSK211" << "menu" << 0 << 44;
    QTest::newRow("PSK31 entry") << "PSK311" << "menu" << 0 << 32;
    QTest::newRow("Varda42 entry") << "PSK421" << "menu" << 0 << 45;
    QTest::newRow("Varda62 entry") << "PSK621" << "menu" << 0 << 33;
    QTest::newRow("Varda124 entry") << "PSK1241" << "menu" << 0 << 36;
    QTest::newRow("QPSK5 entry") << "QPSK51" << "menu" << 0 << 40;
    QTest::newRow("QPSK7 entry") << "QPSK71" << "menu" << 0 << 41;
    QTest::newRow("QPSK8 entry") << "QPSK81" << "menu" << 0 << 42;
    QTest::newRow("QPSK9 entry") << "QPSK91" << "menu" << 0 << 43;
    // The entry starts ticked, so this code belongs to switching the filter off; menuTicks checks
    // the tick itself.
    QTest::newRow("RRC-Filter entry, ticked") << "RRCF" << "menu" << 0 << 49;
    QTest::newRow("IQ entry") << "IQ1" << "menu" << 0 << 50;
    QTest::newRow("F1 runs the hidden TX") << "" << "key" << int(Qt::Key_F1) << 1;
    QTest::newRow("F2 runs the hidden RX") << "" << "key" << int(Qt::Key_F2) << 2;
    QTest::newRow("F9 runs Tuning Up") << "" << "key" << int(Qt::Key_F9) << 5;
    QTest::newRow("F10 runs Tuning Down") << "" << "key" << int(Qt::Key_F10) << 6;
    QTest::newRow("F11 runs FastUp") << "" << "key" << int(Qt::Key_F11) << 7;
    QTest::newRow("F12 runs FastDown") << "" << "key" << int(Qt::Key_F12) << 8;
    QTest::newRow("F3 runs nothing") << "" << "key" << int(Qt::Key_F3) << 0;
    QTest::newRow("F1 while typing") << "INPUT" << "key" << int(Qt::Key_F1) << 1;
    // toCombined() packs the modifier bits and the key into one int, which handlers() takes apart
    // again.
    QTest::newRow("Alt+Q accelerator") << "" << "key" << (Qt::AltModifier | Qt::Key_Q).toCombined() << 11;
    QTest::newRow("Alt+T accelerator") << "" << "key" << (Qt::AltModifier | Qt::Key_T).toCombined() << 1;
    // The FTUNE arrows share codes 7 and 8 with the FastUp and FastDown entries above.
    QTest::newRow("FTUNE right arrow") << "FTUNE" << "up" << 0 << 7;
    QTest::newRow("FTUNE left arrow") << "FTUNE" << "down" << 0 << 8;
    QTest::newRow("NF up") << "NF" << "up" << 0 << 30;
    // At its lower end the position cannot move, so no code is stored.
    QTest::newRow("NF down at 0") << "NF" << "down" << 0 << 0;
}

void EventsTest::handlers() {
    QFETCH(QString, control);
    QFETCH(QString, how);
    QFETCH(int, key);
    QFETCH(int, code);

    TForm1& form = m_window->form;
    // Cleared right before the event, so a code left by the window's start-up cannot pass for the
    // handler's, and rows that expect 0 really test that nothing ran.
    m_window->state().pendingCommand = 0;
    if (how == QLatin1String("click")) {
        QTest::mouseClick(m_window->find(control), Qt::LeftButton);
    } else if (how == QLatin1String("setSelected")) {
        form.setSelected(test::ctlNamed(control));
    } else if (how == QLatin1String("setDown")) {
        form.setDown(test::ctlNamed(control));
    } else if (how == QLatin1String("menu")) {
        m_window->find<QAction>(control)->trigger();
    } else if (how == QLatin1String("key")) {
        QWidget* target = control.isEmpty() ? &form : m_window->find(control);
        target->setFocus();
        // Splits the combined value: Alt+Q is 0x08000051, which gives the modifier 0x08000000 here
        // and the key 0x51 in the next line. A plain key such as F1 gives no modifiers.
        const auto modifiers = Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask));
        QTest::keyClick(target, Qt::Key(key & ~int(Qt::KeyboardModifierMask)), modifiers);
    } else {
        auto* upDown = m_window->find<UpDown>(control);
        QTest::mouseClick(how == QLatin1String("up") ? upDown->upArrow() : upDown->downArrow(), Qt::LeftButton);
    }
    // Accelerators click their button after a short animation.
    if (how == QLatin1String("key")) {
        // Polls just for rows that expect a code, because a comparison with 0 would succeed at
        // once. The fixed wait that follows gives a late or second handler time to show itself
        // before the final comparison.
        if (code != 0) QTRY_COMPARE(int(m_window->state().pendingCommand), code);
        QTest::qWait(150);
    }
    QCOMPARE(int(m_window->state().pendingCommand), code);
}

void EventsTest::ftuneLimits_data() {
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("limit");

    QTest::newRow("right arrow stops at 100") << true << 7 << 100;
    QTest::newRow("left arrow stops at -100") << false << 8 << -100;
}

// Walks FTUNE from 0 to one end, tries one click beyond it, then takes one step back to show that
// the arrows still work at the limit.
void EventsTest::ftuneLimits() {
    QFETCH(bool, up);
    QFETCH(int, code);
    QFETCH(int, limit);

    auto* ftune = m_window->find<UpDown>(QStringLiteral("FTUNE"));
    QToolButton* arrow = up ? ftune->upArrow() : ftune->downArrow();
    QToolButton* back = up ? ftune->downArrow() : ftune->upArrow();
    for (int i = 0; i < 100; ++i) {
        // Cleared for each click, so that every one of the 100 steps has to store its own code and
        // not leave the last one standing.
        m_window->state().pendingCommand = 0;
        QTest::mouseClick(arrow, Qt::LeftButton);
        QCOMPARE(int(m_window->state().pendingCommand), code);
    }
    QCOMPARE(ftune->position(), limit);
    m_window->state().pendingCommand = 0;
    // The 101st click finds the position at its limit and must store nothing.
    QTest::mouseClick(arrow, Qt::LeftButton);
    QCOMPARE(int(m_window->state().pendingCommand), 0);
    QTest::mouseClick(back, Qt::LeftButton);
    // The two codes add up to 15, so this is the opposite arrow's code: 15 - 7 = 8 for the right
    // arrow's row and 15 - 8 = 7 for the left arrow's.
    QCOMPARE(int(m_window->state().pendingCommand), 15 - code);
    QCOMPARE(ftune->position(), up ? 99 : -99);
}

void EventsTest::spectrumLevel() {
    // SPLEV stores no code: its handler sets the trace offset, and runs only when the position moved.
    auto* splev = m_window->find<UpDown>(QStringLiteral("SPLEV"));
    // A marker that differs from the 60 expected later. It survives the up click because SPLEV
    // starts at its upper end and cannot move; the down click moves it, and the handler then
    // replaces the marker.
    m_window->state().specOffset = -1;
    QTest::mouseClick(splev->upArrow(), Qt::LeftButton);
    QCOMPARE(m_window->state().specOffset, -1);
    QTest::mouseClick(splev->downArrow(), Qt::LeftButton);
    QCOMPARE(m_window->state().specOffset, 60);
    QCOMPARE(m_window->find<QLineEdit>(QStringLiteral("specoffset"))->text(), QStringLiteral("30dB"));
}

void EventsTest::menuTicks_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("unticked");

    QTest::newRow("Umlaute ticks") << "Umlaute1" << QStringList{"Umlaute1"} << QStringList{};
    QTest::newRow("RRC-Filter unticks") << "RRCF" << QStringList{} << QStringList{"RRCF"};
    QTest::newRow("IQ ticks") << "IQ1" << QStringList{"IQ1"} << QStringList{};
    // Com and speed entries act as groups: the unticked column names the entry that held the tick
    // before, here Com21, and PSK311 in the last row.
    QTest::newRow("Com 3 takes the tick") << "Com31" << QStringList{"Com31"} << QStringList{"Com21"};
    // Choosing the entry that already has the tick must not clear it, unlike a free-standing entry
    // such as RRCF, which toggles.
    QTest::newRow("Com 2 again keeps it") << "Com21" << QStringList{"Com21"} << QStringList{"Com11", "Com31"};
    QTest::newRow("Varda62 takes the tick") << "PSK621" << QStringList{"PSK621"} << QStringList{"PSK311"};
}

// Checks just the entries named in the row, and a failure message gives the name of the entry that
// was wrong.
void EventsTest::menuTicks() {
    QFETCH(QString, entry);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, unticked);

    // The handler keeps the tick; Qt's own toggling of a checkable entry must not count twice.
    m_window->find<QAction>(entry)->trigger();
    for (const QString& name : ticked) QVERIFY2(m_window->form.tick(test::ctlNamed(name)), qPrintable(name));
    for (const QString& name : unticked) QVERIFY2(!m_window->form.tick(test::ctlNamed(name)), qPrintable(name));
}

void EventsTest::spektrumMouse_data() {
    QTest::addColumn<bool>("onAir");
    QTest::addColumn<bool>("press");
    QTest::addColumn<int>("pressX");
    QTest::addColumn<int>("moveX");
    QTest::addColumn<QString>("mx");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("hi");
    QTest::addColumn<int>("lo");

    // Wide view at 7.8125 Hz per pixel for the readout; 7.8 Hz per pixel for the frequency sent.
    QTest::newRow("release at 2000 Hz") << false << true << 100 << 256 << "2000Hz" << 3 << 7 << 204;
    // Positions beyond the image are not clamped: 700 x 7.8125 = 5468.75 reads 5468, and 700 x 7.8
    // = 5460 = 21 x 256 + 84.
    QTest::newRow("release right of the image") << false << true << 600 << 700 << "5468Hz" << 3 << 21 << 84;
    // Negative values are cut towards zero: -62.5 reads -62, and -62.4 is sent as -62, which in 16
    // bits is 65474 = 255 x 256 + 194.
    QTest::newRow("release left of the image") << false << true << 10 << -8 << "-62Hz" << 3 << 255 << 194;
    QTest::newRow("on air: readout only") << true << true << 100 << 256 << "2000Hz" << 0 << 0 << 0;
    QTest::newRow("pointer moved, no button") << false << false << 0 << 256 << "2000Hz" << 0 << 0 << 0;
}

// The press and the release are at different places on purpose. A press at x = 100 would ask for
// 780 Hz, so the expected bytes show that the release position decides the frequency.
void EventsTest::spektrumMouse() {
    QFETCH(bool, onAir);
    QFETCH(bool, press);
    QFETCH(int, pressX);
    QFETCH(int, moveX);
    QFETCH(QString, mx);
    QFETCH(int, code);
    QFETCH(int, hi);
    QFETCH(int, lo);

    TerminalState& state = m_window->state();
    state.onAir = onAir;
    state.pendingCommand = 0;
    auto* spektrum = m_window->find<ImageView>(QStringLiteral("Spektrum"));
    // Through the window, as the platform delivers them: after the press, Qt's implicit grab keeps the
    // moves and the release on the image wherever the pointer goes.
    QWindow* window = m_window->form.windowHandle();
    // Events sent to the window need its coordinates, so a position on the image is mapped to the
    // form first; x may lie outside the image.
    const auto at = [&](int x) { return spektrum->mapTo(&m_window->form, QPoint(x, 100)); };
    // Qt drops a move to where the pointer already is; start away from the image.
    QTest::mouseMove(window, QPoint(1, 1));
    if (press) QTest::mousePress(window, Qt::LeftButton, {}, at(pressX));
    QTest::mouseMove(window, at(moveX));
    // The readout is awaited before the button is released, so it is the move that must have
    // produced it.
    QTRY_COMPARE(m_window->find<QLineEdit>(QStringLiteral("mx"))->text(), mx);
    if (press) QTest::mouseRelease(window, Qt::LeftButton, {}, at(moveX));
    QCOMPARE(int(state.pendingCommand), code);
    QCOMPARE(int(state.freqCmdHi), hi);
    QCOMPARE(int(state.freqCmdLo), lo);
}

void EventsTest::callDoubleClicks_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("twice");

    for (const char* call : {"call1", "call2", "call3", "call4", "call5"}) QTest::newRow(call) << call << true;
    QTest::newRow("a single click is no OVER") << "call1" << false;
}

// The flag "twice" is also the expected result: a double click must set rxAfterOver and put text
// in the ring, and a single click must do neither.
void EventsTest::callDoubleClicks() {
    QFETCH(QString, call);
    QFETCH(bool, twice);

    QWidget* field = m_window->find(call);
    if (twice) {
        QTest::mouseDClick(field, Qt::LeftButton);
    } else {
        QTest::mouseClick(field, Qt::LeftButton);
    }
    QCOMPARE(m_window->state().rxAfterOver, twice);
    // Unequal write and read positions mean that the ring holds text still to be sent.
    QCOMPARE(m_window->state().txWritePos != m_window->state().txReadPos, twice);
}

void EventsTest::memoryButtons_data() {
    QTest::addColumn<int>("memory");
    // arg() replaces both %1 marks with the same number, so the first row is named "R1 then M1".
    for (int k = 1; k <= 6; ++k) QTest::newRow(qPrintable(QStringLiteral("R%1 then M%1").arg(k))) << k;
}

// Each R button records into its own memory and the M button of the same number recalls it.
void EventsTest::memoryButtons() {
    QFETCH(int, memory);

    TerminalState& state = m_window->state();
    QTest::mouseClick(m_window->find(QStringLiteral("MEMO")), Qt::LeftButton);
    // The memory buttons are clicked next, so their box has to be on screen by now.
    QVERIFY(m_window->find(QStringLiteral("MEMBOX"))->isVisible());
    // Gives each row its own frequency, 1001 to 1006, to be recognised when it is recalled.
    state.roundedTunedFreq = 1000 + memory;
    QTest::mouseClick(m_window->find(QStringLiteral("R%1").arg(memory)), Qt::LeftButton);
    // Cleared between recording and recall, so the code 3 below must come from the M button.
    state.pendingCommand = 0;
    QTest::mouseClick(m_window->find(QStringLiteral("M%1").arg(memory)), Qt::LeftButton);
    QCOMPARE(int(state.pendingCommand), 3);
    // Joins the two command bytes again: for memory 3 they are 3 and 235, and 3 x 256 + 235 =
    // 1003.
    QCOMPARE(int(state.freqCmdHi * 256 + state.freqCmdLo), 1000 + memory);
}

// Rig appends a carriage return and its file and stores no code, unlike every other button.
void EventsTest::rigQueuesItsText() {
    TerminalState& state = m_window->state();
    state.pendingCommand = 0;
    QTest::mouseClick(m_window->find(QStringLiteral("Button3")), Qt::LeftButton);
    // One carriage return and the three letters of "rig" from init() make four.
    QCOMPARE(TxRing::unsentCount(state), 4);
    QCOMPARE(int(state.pendingCommand), 0);
}

void EventsTest::exitClosesPortAndWindow() {
    // Without this check the test would also pass if the port had never been open.
    QVERIFY(m_window->serial.isOpen);
    QTest::mouseClick(m_window->find(QStringLiteral("Button1")), Qt::LeftButton);
    QVERIFY(!m_window->serial.isOpen);
    QVERIFY(!m_window->form.isVisible());
}

void EventsTest::versionBox() {
    QString shown;
    // Runs from the timer while the box is open, notes its text and accepts it. If no box is
    // active, "shown" stays empty and the final check fails.
    const auto closeBox = [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    };
    // Skipping the start-up's boxes leaves "Info" > "Version" working.
    m_window->form.setSkipStartupMessages(true);
    // Must be armed before the entry is triggered, because the modal box holds up trigger() until
    // something closes it.
    QTimer::singleShot(100, closeBox);
    m_window->find<QAction>(QStringLiteral("Version1"))->trigger();
    QVERIFY(shown.startsWith(QStringLiteral("    Varda(IQ) 1.2 (3/22/99)\n")));
}

void EventsTest::portOpening_data() {
    QTest::addColumn<bool>("deviceExists");
    QTest::addColumn<QString>("panel8");

    QTest::newRow("a pseudo-terminal opens") << true << "unknown device connected";
    QTest::newRow("no such device") << false << "DSP not connected";
}

// Uses the real serial driver on a pseudo-terminal, or on a path that does not exist. Both rows
// must end with COM 4 chosen and ticked; what differs is panel 8 and whether the port is open.
void EventsTest::portOpening() {
    QFETCH(bool, deviceExists);
    QFETCH(QString, panel8);

    QString device = QStringLiteral("/dev/varda-no-such-port");
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal. The master
    // is opened in both rows, though its slave's name is used in just one.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    if (deviceExists) {
        // The slave side cannot be opened until access to it has been granted and it has been
        // unlocked.
        QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
        device = QString::fromLocal8Bit(ptsname(master));
    }
    CommPortDriver port;
    // Port number 4 has to lead to the device before Com41 is triggered below, as that is what
    // opens it.
    port.mapPort(4, device);
    TimedPauser pauser(port);
    test::FakeFiles files;
    // The form is declared after the port, pauser and files it is given, so it is destroyed before
    // them.
    TForm1 form(port, pauser, files);
    // With the timer stopped, no tick can run while the panels are compared.
    form.timer1().stop();

    form.findChild<QAction*>(QStringLiteral("Com41"))->trigger();
    QCOMPARE(QString::fromStdString(form.panelText(8)), panel8);
    QCOMPARE(QString::fromStdString(form.panelText(7)), QStringLiteral("COM 4"));
    // The tick moves from Com21 to Com41 even when the device could not be opened.
    QVERIFY(form.tick(Ctl::Com41));
    QVERIFY(!form.tick(Ctl::Com21));
    QCOMPARE(port.isOpen(), deviceExists);
    // Closed ahead of the master, since closing the master hangs up the slave side.
    port.close();
    ::close(master);
}

QTEST_MAIN(EventsTest)
#include "events_test.moc"
