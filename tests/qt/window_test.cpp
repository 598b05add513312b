// The window as the form describes it: every control at its place with its caption and hint, the
// status bar panels, the menus with their hidden entries, fonts and colours, and the initial states.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>

#include <memory>

#include "tests/qt/support/TestWindow.h"

using namespace varda;
using varda::test::ctlNamed;
using varda::test::TestWindow;

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_window = std::make_unique<TestWindow>(); }
    void cleanup() { m_window.reset(); }

    void window();
    void controls_data();
    void controls();
    void panels_data();
    void panels();
    void menuEntries_data();
    void menuEntries();
    void menuOrder();
    void looks_data();
    void looks();
    void states_data();
    void states();

private:
    std::unique_ptr<TestWindow> m_window;
};

void WindowTest::window() {
    TForm1& form = m_window->form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Varda  Multi  Mode PSK Modem (IQ) (ADSP21061) "));
    QVERIFY(m_window->showActive());
    QCOMPARE(form.pos(), QPoint(317, 164));
    QCOMPARE(form.centralWidget()->size(), QSize(871, 603));
    // The menu bar sits above the client area, and the operator cannot resize the window.
    QCOMPARE(form.centralWidget()->y(), form.menuBar()->height());
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.height(), 603 + form.menuBar()->height());
}

void WindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");  // the caption, or the text of an edit
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("visible");

    struct Row {
        const char* name;
        int x, y, w, h;
        const char* caption;
        const char* hint;
        bool visible;
    };
    const Row rows[] = {
        {"GroupBox2", 1, -5, 117, 41, " ", "", true},
        {"BPSKSpeedButton", 5, 15, 47, 23, "&BPSK", "", true},
        {"QPSKSpeedButton", 53, 12, 60, 26, "&QPSK", "", true},
        {"REV", 121, 6, 61, 28, " RE&V OFF", "REVERSE Phaseshift (in QPSK)", true},
        {"RXSpeedButton", 212, 4, 40, 29, "&RX    ", "", true},
        {"OnAirPanel", 255, 4, 53, 29, "standby", "", true},
        {"TXSpeedButton", 310, 4, 40, 29, "&TX     ", "", true},
        {"Button2", 351, 4, 51, 29, "&CQ", "", true},
        {"Button3", 404, 4, 50, 29, "Ri&g", "", true},
        {"MEMO", 457, 2, 53, 31, "MEM", "open memory box", true},
        {"GroupBox3", 517, -4, 114, 42, "CWID", "", true},
        {"RadioButton1", 9, 18, 53, 23, "ON", "", true},
        {"RadioButton2", 60, 18, 56, 21, "OFF", "", true},
        {"MONIButton", 633, 4, 49, 29, "&MONI", "forces DCD", true},
        {"DCDButton", 682, 4, 65, 29, "&DCD OFF", "activate digital squelch", true},
        {"AFCButton", 750, 4, 66, 29, "&AFC OFF", "Automatic Frequency Control", true},
        {"Button1", 821, 4, 49, 29, "E&XIT", "", true},
        // The two text windows carry hints that are not shown.
        {"OUTPUT", 16, 46, 855, 187, "", "", true},
        {"INPUT", 16, 233, 855, 139, "", "", true},
        {"MEMBOX", 588, 238, 259, 52, "MEM", "store tuned PSK chats ", false},
        {"M1", 31, 10, 34, 18, "M1", "recall", true},
        {"M2", 65, 10, 35, 18, "M2", "recall", true},
        {"M3", 102, 10, 35, 18, "M3", "recall", true},
        {"M4", 142, 10, 34, 18, "M4", "recall", true},
        {"M5", 180, 10, 34, 18, "M5", "recal", true},
        {"M6", 218, 10, 34, 18, "M6", "recall", true},
        {"R1", 30, 30, 34, 18, "R", "record ", true},
        {"R2", 66, 30, 35, 18, "R", "record", true},
        {"R3", 102, 30, 35, 18, "R", "record", true},
        {"R4", 142, 30, 34, 18, "R", "record", true},
        {"R5", 180, 30, 34, 18, "R", "record", true},
        {"R6", 218, 30, 34, 18, "R", "record", true},
        {"Label1", 20, 377, 106, 16, "CALLS in GROUP", "dblclick on CALL for OVER", true},
        {"call1", 127, 373, 61, 24, " ", "double click for OVER", true},
        {"call2", 190, 373, 61, 24, " ", "", true},
        {"call3", 251, 373, 62, 24, " ", "", true},
        {"call4", 314, 373, 61, 24, " ", "", true},
        {"call5", 377, 373, 61, 24, " ", "", true},
        {"FASTAFC", 464, 373, 115, 25, "FAST LOCK  OFF", "", true},
        {"Spektrum", 18, 400, 631, 148, "", "", true},
        {"MODE", 21, 401, 70, 22, "MODE", "", true},
        {"FREL", 585, 402, 61, 24, "FREL", "", true},
        {"mx", 585, 430, 61, 24, "mx", "", true},
        {"my", 585, 455, 61, 24, "my", "", true},
        {"GroupBox1", 652, 393, 131, 117, "spectral display", "", true},
        {"OFFButton", 6, 23, 60, 21, "OFF", "", true},
        {"NarrowButton", 6, 52, 113, 23, "abt. +/- 200Hz ", "narrow ", true},
        {"WideButton", 5, 85, 70, 21, "4kHz", "", true},
        {"specoffset", 654, 513, 59, 28, "specoffset", "Offset Spectral Display", true},
        {"SPLEV", 714, 510, 21, 35, "", "", true},
        {"AVG", 654, 545, 128, 32, "A&VG OFF", "average spectrum", true},
        {"Tuning", 784, 400, 66, 66, "", "", true},
        {"FTUNE", 784, 466, 66, 25, "", "", true},
        {"Label2", 785, 494, 69, 16, "dwn      up    ", "", true},
        {"Button5", 786, 516, 63, 60, "QR&Z", "", true},
        {"Aussteuerung", 15, 559, 221, 11, "", "audio input level ", true},
        {"Label3", 241, 556, 18, 16, "NF", "", true},
        {"NFAmp", 265, 551, 64, 24, "NFAmp", "", true},
        {"NF", 330, 551, 22, 24, "", "NF-Audio level ", true},
        {"MYCALL", 367, 550, 77, 24, "MYCALL", "", true},
        {"MYCButton", 451, 549, 62, 27, "MYCALL", "", true},
        {"cwcll", 558, 549, 91, 27, "CW&ID OUT", "force CW-ID", true},
        {"StatusBar1", 0, 581, 871, 22, "", "", true},
    };
    for (const Row& r : rows) {
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QRect(r.x, r.y, r.w, r.h) << QString::fromLatin1(r.caption)
                              << QString::fromLatin1(r.hint) << r.visible;
    }
}

void WindowTest::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(bool, visible);

    const QWidget* control = m_window->find(name);
    QCOMPARE(control->geometry(), place);
    QCOMPARE(control->toolTip(), hint);
    QCOMPARE(m_window->form.visible(ctlNamed(name)), visible);
    // A control has a caption or a text, not both; either reads back as given.
    const Ctl ctl = ctlNamed(name);
    QCOMPARE(QString::fromLatin1(m_window->form.caption(ctl) + m_window->form.text(ctl)), caption);
}

void WindowTest::panels_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");  // where the next panel begins

    QTest::newRow("0 osz") << 0 << "osz" << 0 << 70;
    QTest::newRow("1 Mod") << 1 << "Mod" << 70 << 120;
    QTest::newRow("2 ILV") << 2 << "ILV" << 120 << 180;
    QTest::newRow("3 KeyBufSize") << 3 << "KeyBufSize" << 180 << 220;
    QTest::newRow("4 RX") << 4 << "RX" << 220 << 260;
    QTest::newRow("5 bpass") << 5 << "bpass" << 260 << 320;
    QTest::newRow("6 cwid") << 6 << "cwid" << 320 << 400;
    QTest::newRow("7 com") << 7 << "com" << 400 << 450;
    QTest::newRow("8 software, to the end of the bar") << 8 << "software" << 450 << 871;
    QTest::newRow("9 does not exist") << 9 << "" << -1 << -1;
}

void WindowTest::panels() {
    QFETCH(int, panel);
    QFETCH(QString, text);
    QFETCH(int, left);
    QFETCH(int, right);

    QCOMPARE(QString::fromStdString(m_window->form.panelText(panel)), text);
    const QLabel* label = m_window->form.controls().panel(panel);
    if (left < 0) {
        QVERIFY(label == nullptr);
        return;
    }
    // Panels are separated by a gap of two pixels, the next one begins at `right`.
    QCOMPARE(label->x(), left);
    QCOMPARE(label->x() + label->width() + 2, right);
    QCOMPARE(label->parentWidget()->objectName(), QStringLiteral("StatusBar1"));
}

void WindowTest::menuEntries_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("tickable");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("key");

    struct Row {
        const char* name;
        const char* menu;
        const char* caption;
        bool visible, tickable, ticked;
        const char* key;
    };
    const Row rows[] = {
        {"N1", "Options1", "Tuning &Up", false, false, false, "F9"},
        {"N2", "Options1", "Tuning &Down", false, false, false, "F10"},
        {"FastUp1", "Options1", "FastU&p", false, false, false, "F11"},
        {"FastDown1", "Options1", "FastD&own", false, false, false, "F12"},
        {"RX1", "Options1", "RX", false, false, false, "F2"},
        {"TX1", "Options1", "TX", false, false, false, "F1"},
        {"Com11", "Options1", "Com &1", true, true, false, ""},
        {"Com21", "Options1", "Com &2", true, true, true, ""},
        {"Com31", "Options1", "Com &3", true, true, false, ""},
        {"Com41", "Options1", "Com &4", true, true, false, ""},
        {"RRCF", "Fsample1", "RRC-Filter", true, true, true, ""},
        {"Umlaute1", "Fsample1", "Umlaute", true, true, false, ""},
        {"IQ1", "Fsample1", "IQ", true, true, false, ""},
        {"PSK161", "Fsample1", "Varda16", false, true, false, ""},
        {"PSK211", "Fsample1", "Varda21", false, true, false, ""},
        {"PSK311", "Fsample1", "PSK31", false, true, true, ""},
        {"PSK421", "Fsample1", "Varda42", false, true, false, ""},
        {"PSK621", "Fsample1", "Varda62", false, true, false, ""},
        {"PSK1241", "Fsample1", "Varda124", false, true, false, ""},
        {"BlankEntry", "Fsample1", "", true, false, false, ""},
        {"QPSK51", "Fsample1", "QPSK5", false, true, true, ""},
        {"QPSK71", "Fsample1", "QPSK7", false, true, false, ""},
        {"QPSK81", "Fsample1", "QPSK8", false, true, false, ""},
        {"QPSK91", "Fsample1", "QPSK9", false, true, false, ""},
        {"Version1", "Info1", "Version", true, false, false, ""},
    };
    for (const Row& r : rows) {
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.menu) << QString::fromLatin1(r.caption)
                              << r.visible << r.tickable << r.ticked << QString::fromLatin1(r.key);
    }
}

void WindowTest::menuEntries() {
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(bool, visible);
    QFETCH(bool, tickable);
    QFETCH(bool, ticked);
    QFETCH(QString, key);

    const auto* action = m_window->find<QAction>(name);
    QVERIFY(m_window->find<QMenu>(menu)->actions().contains(const_cast<QAction*>(action)));
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->isVisible(), visible);
    QCOMPARE(action->isCheckable(), tickable);
    QCOMPARE(action->isChecked(), ticked);
    // Shortcuts belong to the window, so that they work while their entry is hidden.
    const auto* shortcut = m_window->form.findChild<QShortcut*>(name + QStringLiteral("Shortcut"));
    QCOMPARE(shortcut ? shortcut->key().toString() : QString(), key);
}

void WindowTest::menuOrder() {
    const QMenuBar* bar = m_window->form.menuBar();
    QStringList titles;
    for (const QAction* menu : bar->actions()) titles << menu->text();
    QCOMPARE(titles, (QStringList{"Com&port", "M&ode", "&Info"}));
    QStringList fsample;
    for (const QAction* entry : m_window->find<QMenu>(QStringLiteral("Fsample1"))->actions()) fsample << entry->objectName();
    QCOMPARE(fsample, (QStringList{"RRCF", "Umlaute1", "IQ1", "PSK161", "PSK211", "PSK311", "PSK421", "PSK621",
                                   "PSK1241", "BlankEntry", "QPSK51", "QPSK71", "QPSK81", "QPSK91"}));
}

void WindowTest::looks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("color");

    const QColor red(255, 0, 0), teal(0, 128, 128), green(0, 128, 0);
    QTest::newRow("window font") << "TForm1" << "MS Sans Serif" << 13 << -1 << QColor();
    QTest::newRow("OUTPUT") << "OUTPUT" << "Courier New" << 18 << -1 << QColor();
    QTest::newRow("INPUT red") << "INPUT" << "Courier New" << 18 << int(QPalette::Text) << red;
    QTest::newRow("MODE red") << "MODE" << "MS Sans Serif" << 15 << int(QPalette::Text) << red;
    QTest::newRow("specoffset") << "specoffset" << "MS Sans Serif" << 18 << -1 << QColor();
    QTest::newRow("REV") << "REV" << "MS Sans Serif" << 10 << -1 << QColor();
    QTest::newRow("DCDButton") << "DCDButton" << "MS Sans Serif" << 10 << -1 << QColor();
    QTest::newRow("AFCButton") << "AFCButton" << "MS Sans Serif" << 10 << -1 << QColor();
    QTest::newRow("MONIButton") << "MONIButton" << "MS Sans Serif" << 15 << -1 << QColor();
    QTest::newRow("FASTAFC") << "FASTAFC" << "MS Sans Serif" << 12 << -1 << QColor();
    QTest::newRow("M1 red") << "M1" << "MS Sans Serif" << 15 << int(QPalette::ButtonText) << red;
    QTest::newRow("M2 teal") << "M2" << "MS Sans Serif" << 15 << int(QPalette::ButtonText) << teal;
    QTest::newRow("OnAirPanel green") << "OnAirPanel" << "MS Sans Serif" << 13 << int(QPalette::Window) << green;
    QTest::newRow("M3 in the window font and colour")
        << "M3" << "MS Sans Serif" << 13 << int(QPalette::ButtonText) << QApplication::palette().color(QPalette::ButtonText);
}

void WindowTest::looks() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(int, role);
    QFETCH(QColor, color);

    const QWidget* control = name == QLatin1String("TForm1") ? &m_window->form : m_window->find(name);
    QCOMPARE(control->font().family(), family);
    QCOMPARE(control->font().pixelSize(), pixels);
    if (role >= 0) QCOMPARE(control->palette().color(QPalette::ColorRole(role)), color);
}

void WindowTest::states_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("BPSK pressed") << "BPSKSpeedButton" << "checked" << QVariant(true);
    QTest::newRow("QPSK raised") << "QPSKSpeedButton" << "checked" << QVariant(false);
    QTest::newRow("RX pressed") << "RXSpeedButton" << "checked" << QVariant(true);
    QTest::newRow("TX raised") << "TXSpeedButton" << "checked" << QVariant(false);
    QTest::newRow("CWID OFF selected") << "RadioButton2" << "checked" << QVariant(true);
    QTest::newRow("CWID ON not selected") << "RadioButton1" << "checked" << QVariant(false);
    QTest::newRow("4kHz selected") << "WideButton" << "checked" << QVariant(true);
    QTest::newRow("spectrum OFF not selected") << "OFFButton" << "checked" << QVariant(false);
    QTest::newRow("SPLEV at 80") << "SPLEV" << "position" << QVariant(80);
    QTest::newRow("SPLEV steps 20") << "SPLEV" << "singleStep" << QVariant(20);
    QTest::newRow("SPLEV up to 80") << "SPLEV" << "maximum" << QVariant(80);
    QTest::newRow("SPLEV vertical") << "SPLEV" << "orientation" << QVariant::fromValue(Qt::Vertical);
    QTest::newRow("NF up to 255") << "NF" << "maximum" << QVariant(255);
    QTest::newRow("NF at 0") << "NF" << "position" << QVariant(0);
    QTest::newRow("FTUNE from -100") << "FTUNE" << "minimum" << QVariant(-100);
    QTest::newRow("FTUNE up to 100") << "FTUNE" << "maximum" << QVariant(100);
    QTest::newRow("FTUNE horizontal") << "FTUNE" << "orientation" << QVariant::fromValue(Qt::Horizontal);
    QTest::newRow("level bar up to 10") << "Aussteuerung" << "maximum" << QVariant(10);
    QTest::newRow("level bar empty") << "Aussteuerung" << "value" << QVariant(0);
    QTest::newRow("OUTPUT read-only") << "OUTPUT" << "readOnly" << QVariant(true);
    QTest::newRow("INPUT editable") << "INPUT" << "readOnly" << QVariant(false);
    QTest::newRow("INPUT has no undo") << "INPUT" << "undoRedoEnabled" << QVariant(false);
    QTest::newRow("my read-only") << "my" << "readOnly" << QVariant(true);
    QTest::newRow("mx editable") << "mx" << "readOnly" << QVariant(false);
    QTest::newRow("specoffset read-only") << "specoffset" << "readOnly" << QVariant(true);
    QTest::newRow("NFAmp read-only") << "NFAmp" << "readOnly" << QVariant(true);
    QTest::newRow("OUTPUT scroll bar") << "OUTPUT" << "verticalScrollBarPolicy" << QVariant::fromValue(Qt::ScrollBarAlwaysOn);
    QTest::newRow("Spektrum cross-hair") << "Spektrum" << "cursor" << QVariant::fromValue(Qt::CrossCursor);
    QTest::newRow("Spektrum follows the pointer") << "Spektrum" << "mouseTracking" << QVariant(true);
}

void WindowTest::states() {
    QFETCH(QString, name);
    QFETCH(QString, property);
    QFETCH(QVariant, value);

    const QWidget* control = m_window->find(name);
    QVariant actual = control->property(property.toLatin1().constData());
    if (property == QLatin1String("cursor")) actual = QVariant::fromValue(control->cursor().shape());
    QCOMPARE(actual, value);
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
