// The window as the form describes it: every control at its place with its hint, the status bar
// panels, the menus with their hidden entries and shortcuts, fonts and colours, and the controls'
// ranges. That every control starts as the form file says is form_file_test.cpp's.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>

#include <memory>

#include "tests/support/qt/TestWindow.h"

using namespace varda;
using varda::test::TestWindow;

// The tests compare a newly built window with tables of expected values: the _data slots hold the
// tables, and the slot of the same name looks up one control, panel or menu entry per row and
// compares it. Expected values are written out here instead of being read from the form, so a
// changed form shows up as a failing row. Apart from window(), the tests read the controls without
// showing the window themselves.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every data row, not just every function, so no row
    // sees what another did to the window.
    void init() { m_window = std::make_unique<TestWindow>(); }
    // Runs after a failed row too, so the old window is destroyed before init() builds the next.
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

// The window is shown first so that its position and the height of the menu bar are those of a
// window on screen. That height depends on the platform's style, so it is measured and not written
// as a number.
void WindowTest::window() {
    TForm1& form = m_window->form;
    QVERIFY(m_window->showActive());
    // pos() is the corner of the window including its frame, whereas the size below is that of the
    // client area alone.
    QCOMPARE(form.pos(), QPoint(317, 164));
    QCOMPARE(form.centralWidget()->size(), QSize(871, 603));
    // The menu bar sits above the client area, and the operator cannot resize the window.
    QCOMPARE(form.centralWidget()->y(), form.menuBar()->height());
    // Equal minimum and maximum sizes are what fixes the size of a Qt window.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    // The client area and the menu bar make up the whole height. StatusBar1 adds nothing, being a
    // control inside the client area: it starts at 581 and is 22 high, which ends at 603.
    QCOMPARE(form.height(), 603 + form.menuBar()->height());
}

void WindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    // geometry() counts from the parent's corner, so x and y are relative to whatever directly
    // holds the control. Moving a control to another parent changes its row even if it stays put
    // on the screen.
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("hint");

    // Hints are compared character by character, blanks at the end included: "record " of R1 and
    // "record" of R2 are different values. An empty hint also matches a tool tip that was never
    // set, since a null and an empty QString compare equal.
    struct Row {
        const char* name;
        int x, y, w, h;
        const char* hint;
    };
    // A frozen copy of the layout, kept on purpose: the window the operators know, place by place and
    // hint by hint. An edit of the form file that moves or renames a control fails here until the
    // copy is changed with it, so no layout change goes in unnoticed.
    const Row rows[] = {
        {"GroupBox2", 1, -5, 117, 41, ""},
        {"BPSKSpeedButton", 5, 15, 47, 23, ""},
        {"QPSKSpeedButton", 53, 12, 60, 26, ""},
        {"REV", 121, 6, 61, 28, "REVERSE Phaseshift (in QPSK)"},
        {"RXSpeedButton", 212, 4, 40, 29, ""},
        {"OnAirPanel", 255, 4, 53, 29, ""},
        {"TXSpeedButton", 310, 4, 40, 29, ""},
        {"Button2", 351, 4, 51, 29, ""},
        {"Button3", 404, 4, 50, 29, ""},
        {"MEMO", 457, 2, 53, 31, "open memory box"},
        {"GroupBox3", 517, -4, 114, 42, ""},
        {"RadioButton1", 9, 18, 53, 23, ""},
        {"RadioButton2", 60, 18, 56, 21, ""},
        {"MONIButton", 633, 4, 49, 29, "forces DCD"},
        {"DCDButton", 682, 4, 65, 29, "activate digital squelch"},
        {"AFCButton", 750, 4, 66, 29, "Automatic Frequency Control"},
        {"Button1", 821, 4, 49, 29, ""},
        // The two text windows carry hints that are not shown.
        {"OUTPUT", 16, 46, 855, 187, ""},
        {"INPUT", 16, 233, 855, 139, ""},
        {"MEMBOX", 588, 238, 259, 52, "store tuned PSK chats "},
        {"M1", 31, 10, 34, 18, "recall"},
        {"M2", 65, 10, 35, 18, "recall"},
        {"M3", 102, 10, 35, 18, "recall"},
        {"M4", 142, 10, 34, 18, "recall"},
        {"M5", 180, 10, 34, 18, "recal"},
        {"M6", 218, 10, 34, 18, "recall"},
        {"R1", 30, 30, 34, 18, "record "},
        {"R2", 66, 30, 35, 18, "record"},
        {"R3", 102, 30, 35, 18, "record"},
        {"R4", 142, 30, 34, 18, "record"},
        {"R5", 180, 30, 34, 18, "record"},
        {"R6", 218, 30, 34, 18, "record"},
        {"Label1", 20, 377, 106, 16, "dblclick on CALL for OVER"},
        {"call1", 127, 373, 61, 24, "double click for OVER"},
        {"call2", 190, 373, 61, 24, ""},
        {"call3", 251, 373, 62, 24, ""},
        {"call4", 314, 373, 61, 24, ""},
        {"call5", 377, 373, 61, 24, ""},
        {"FASTAFC", 464, 373, 115, 25, ""},
        {"Spektrum", 18, 400, 631, 148, ""},
        {"MODE", 21, 401, 70, 22, ""},
        {"FREL", 585, 402, 61, 24, ""},
        {"mx", 585, 430, 61, 24, ""},
        {"my", 585, 455, 61, 24, ""},
        {"GroupBox1", 652, 393, 131, 117, ""},
        {"OFFButton", 6, 23, 60, 21, ""},
        {"NarrowButton", 6, 52, 113, 23, "narrow "},
        {"WideButton", 5, 85, 70, 21, ""},
        {"specoffset", 654, 513, 59, 28, "Offset Spectral Display"},
        {"SPLEV", 714, 510, 21, 35, ""},
        {"AVG", 654, 545, 128, 32, "average spectrum"},
        {"Tuning", 784, 400, 66, 66, ""},
        {"FTUNE", 784, 466, 66, 25, ""},
        {"Label2", 785, 494, 69, 16, ""},
        {"Button5", 786, 516, 63, 60, ""},
        {"Aussteuerung", 15, 559, 221, 11, "audio input level "},
        {"Label3", 241, 556, 18, 16, ""},
        {"NFAmp", 265, 551, 64, 24, ""},
        {"NF", 330, 551, 22, 24, "NF-Audio level "},
        {"MYCALL", 367, 550, 77, 24, ""},
        {"MYCButton", 451, 549, 62, 27, ""},
        {"cwcll", 558, 549, 91, 27, "force CW-ID"},
        {"StatusBar1", 0, 581, 871, 22, ""},
    };
    // The control's name doubles as the row's name, so a failure names the control and a single
    // row can be run from the command line.
    for (const Row& r : rows) {
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QRect(r.x, r.y, r.w, r.h)
                              << QString::fromLatin1(r.hint);
    }
}

void WindowTest::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, hint);

    const QWidget* control = m_window->find(name);
    QCOMPARE(control->geometry(), place);
    QCOMPARE(control->toolTip(), hint);
}

void WindowTest::panels_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("left");
    // The expected width is not listed but follows from the two edges: panel 1 runs from 70 to
    // 120, which leaves 48 pixels for the label and 2 for the gap.
    QTest::addColumn<int>("right");  // where the next panel begins

    QTest::newRow("0") << 0 << 0 << 70;
    QTest::newRow("1") << 1 << 70 << 120;
    QTest::newRow("2") << 2 << 120 << 180;
    QTest::newRow("3") << 3 << 180 << 220;
    QTest::newRow("4") << 4 << 220 << 260;
    QTest::newRow("5") << 5 << 260 << 320;
    QTest::newRow("6") << 6 << 320 << 400;
    QTest::newRow("7") << 7 << 400 << 450;
    // The last panel keeps the gap as well: 450 + 419 + 2 = 871, the width of StatusBar1.
    QTest::newRow("8, to the end of the bar") << 8 << 450 << 871;
    // A left edge of -1 marks an index without a panel and switches the test to its other branch.
    QTest::newRow("9 does not exist") << 9 << -1 << -1;
}

void WindowTest::panels() {
    QFETCH(int, panel);
    QFETCH(int, left);
    QFETCH(int, right);

    // An index past the last panel gives a null label, and panelText() gives an empty string for
    // it.
    const QLabel* label = m_window->form.controls().panel(panel);
    if (left < 0) {
        QVERIFY(label == nullptr);
        QCOMPARE(m_window->form.panelText(panel), std::string());
        // Without this return the checks below would go through the null label.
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
    QTest::addColumn<bool>("tickable");
    // Empty where the entry has no shortcut.
    QTest::addColumn<QString>("key");

    struct Row {
        const char* name;
        const char* menu;
        bool tickable;
        const char* key;
    };
    // The order of the rows is not checked here; menuOrder() does that for the menu bar and for
    // Fsample1, but not for the entries of Options1.
    const Row rows[] = {
        {"N1", "Options1", false, "F9"},
        {"N2", "Options1", false, "F10"},
        {"FastUp1", "Options1", false, "F11"},
        {"FastDown1", "Options1", false, "F12"},
        {"RX1", "Options1", false, "F2"},
        {"TX1", "Options1", false, "F1"},
        {"Com11", "Options1", true, ""},
        {"Com21", "Options1", true, ""},
        {"Com31", "Options1", true, ""},
        {"Com41", "Options1", true, ""},
        {"RRCF", "Fsample1", true, ""},
        {"Umlaute1", "Fsample1", true, ""},
        {"IQ1", "Fsample1", true, ""},
        {"PSK161", "Fsample1", true, ""},
        {"PSK211", "Fsample1", true, ""},
        {"PSK311", "Fsample1", true, ""},
        {"PSK421", "Fsample1", true, ""},
        {"PSK621", "Fsample1", true, ""},
        {"PSK1241", "Fsample1", true, ""},
        {"BlankEntry", "Fsample1", false, ""},
        {"QPSK51", "Fsample1", true, ""},
        {"QPSK71", "Fsample1", true, ""},
        {"QPSK81", "Fsample1", true, ""},
        {"QPSK91", "Fsample1", true, ""},
        {"Version1", "Info1", false, ""},
    };
    for (const Row& r : rows) {
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.menu) << r.tickable
                              << QString::fromLatin1(r.key);
    }
}

void WindowTest::menuEntries() {
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(bool, tickable);
    QFETCH(QString, key);

    const auto* action = m_window->find<QAction>(name);
    // actions() is a list of non-const pointers, and contains() takes the same type, hence the
    // cast. The entry is not modified.
    QVERIFY(m_window->find<QMenu>(menu)->actions().contains(const_cast<QAction*>(action)));
    QCOMPARE(action->isCheckable(), tickable);
    // Shortcuts belong to the window, so that they work while their entry is hidden.
    const auto* shortcut = m_window->form.findChild<QShortcut*>(name + QStringLiteral("Shortcut"));
    // A shortcut is found by its entry's name, "N1Shortcut" for N1. A missing one reads as an
    // empty string, so the same comparison also proves that an entry without a key has none.
    // toString() gives the portable form, "F9", whatever the language of the system.
    QCOMPARE(shortcut ? shortcut->key().toString() : QString(), key);
}

// Object names are compared rather than captions, so a changed caption does not matter here. The
// order does, and so does an extra entry; a separator would show up as an additional empty name.
void WindowTest::menuOrder() {
    const QMenuBar* bar = m_window->form.menuBar();
    QStringList menus;
    // Requires every action on the bar to open a menu, since the name is read through that menu.
    for (const QAction* menu : bar->actions()) menus << menu->menu()->objectName();
    QCOMPARE(menus, (QStringList{"Options1", "Fsample1", "Info1"}));
    QStringList fsample;
    // actions() lists hidden entries too, so the expected list is the full one and not what the
    // operator sees.
    for (const QAction* entry : m_window->find<QMenu>(QStringLiteral("Fsample1"))->actions()) fsample << entry->objectName();
    QCOMPARE(fsample, (QStringList{"RRCF", "Umlaute1", "IQ1", "PSK161", "PSK211", "PSK311", "PSK421", "PSK621",
                                   "PSK1241", "BlankEntry", "QPSK51", "QPSK71", "QPSK81", "QPSK91"}));
}

void WindowTest::looks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    // A QPalette::ColorRole as an int, so that -1 can stand for a row that checks the font alone;
    // its colour is then an invalid QColor and is not looked at.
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
    // The expected colour is asked of the application's palette, because it depends on the
    // system's style. This is the counterpart to M1 and M2: M3 has no colour of its own.
    QTest::newRow("M3 in the window font and colour")
        << "M3" << "MS Sans Serif" << 13 << int(QPalette::ButtonText) << QApplication::palette().color(QPalette::ButtonText);
}

void WindowTest::looks() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(int, role);
    QFETCH(QColor, color);

    // "TForm1" stands for the window itself, which is taken directly instead of being looked up by
    // name.
    const QWidget* control = name == QLatin1String("TForm1") ? &m_window->form : m_window->find(name);
    // family() returns the family that was asked for, not the one the system substitutes, so this
    // holds on machines without MS Sans Serif.
    QCOMPARE(control->font().family(), family);
    // pixelSize() is -1 for a font sized in points, so this also checks that the size was set in
    // pixels.
    QCOMPARE(control->font().pixelSize(), pixels);
    if (role >= 0) QCOMPARE(control->palette().color(QPalette::ColorRole(role)), color);
}

void WindowTest::states_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("property");
    // A QVariant, because the rows mix numbers, flags and Qt enums. Enums go in through fromValue
    // to keep their own type, the one the property returns.
    QTest::addColumn<QVariant>("value");

    QTest::newRow("SPLEV steps 20") << "SPLEV" << "singleStep" << QVariant(20);
    QTest::newRow("SPLEV up to 80") << "SPLEV" << "maximum" << QVariant(80);
    QTest::newRow("SPLEV vertical") << "SPLEV" << "orientation" << QVariant::fromValue(Qt::Vertical);
    QTest::newRow("NF up to 255") << "NF" << "maximum" << QVariant(255);
    QTest::newRow("FTUNE from -100") << "FTUNE" << "minimum" << QVariant(-100);
    QTest::newRow("FTUNE up to 100") << "FTUNE" << "maximum" << QVariant(100);
    QTest::newRow("FTUNE horizontal") << "FTUNE" << "orientation" << QVariant::fromValue(Qt::Horizontal);
    QTest::newRow("level bar up to 10") << "Aussteuerung" << "maximum" << QVariant(10);
    QTest::newRow("OUTPUT read-only") << "OUTPUT" << "readOnly" << QVariant(true);
    QTest::newRow("INPUT editable") << "INPUT" << "readOnly" << QVariant(false);
    QTest::newRow("INPUT has no undo") << "INPUT" << "undoRedoEnabled" << QVariant(false);
    QTest::newRow("my read-only") << "my" << "readOnly" << QVariant(true);
    QTest::newRow("mx editable") << "mx" << "readOnly" << QVariant(false);
    QTest::newRow("specoffset read-only") << "specoffset" << "readOnly" << QVariant(true);
    QTest::newRow("NFAmp read-only") << "NFAmp" << "readOnly" << QVariant(true);
    QTest::newRow("OUTPUT scroll bar") << "OUTPUT" << "verticalScrollBarPolicy" << QVariant::fromValue(Qt::ScrollBarAlwaysOn);
    QTest::newRow("Spektrum cross-hair") << "Spektrum" << "cursor" << QVariant::fromValue(Qt::CrossCursor);
    // Without mouse tracking Qt delivers move events only while a button is held down.
    QTest::newRow("Spektrum follows the pointer") << "Spektrum" << "mouseTracking" << QVariant(true);
}

void WindowTest::states() {
    QFETCH(QString, name);
    QFETCH(QString, property);
    QFETCH(QVariant, value);

    const QWidget* control = m_window->find(name);
    // property() returns an invalid QVariant for a name the control does not have, so a misspelt
    // property fails the comparison instead of passing unnoticed.
    QVariant actual = control->property(property.toLatin1().constData());
    // The property holds a whole QCursor, while the row names just a shape, so the shape is taken
    // out before comparing.
    if (property == QLatin1String("cursor")) actual = QVariant::fromValue(control->cursor().shape());
    QCOMPARE(actual, value);
}

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// at the end; without it the class's meta-object is undefined and linking fails.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
