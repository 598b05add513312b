// Alt+letter on the window: every accelerator runs exactly one handler, once per press however fast the
// presses come, and Alt+Shift+letter does what Alt+letter does. A letter shared by two controls goes to
// the first of them in the window's control order (REV before AVG), and buttons come before the menu
// bar; a caption that lost its "&" has no accelerator any more.
#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "ground/TxRing.h"
#include "tests/support/qt/TestWindow.h"

using namespace varda;
using varda::test::TestWindow;

class AcceleratorsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_window.reset(); }

    void accelerators_data();
    void accelerators();
    void eachPressRunsOnce_data();
    void eachPressRunsOnce();

private:
    // What the key did, in a few words: the window closed, a menu opened, or the code stored and the
    // bytes queued.
    QString effect() const;

    std::unique_ptr<TestWindow> m_window;
};

void AcceleratorsTest::init() {
    m_window = std::make_unique<TestWindow>();
    m_window->files.put("cq.txt", "cq");
    m_window->files.put("rig.txt", "rig");
    QVERIFY(m_window->showActive());
}

QString AcceleratorsTest::effect() const {
    if (!m_window->form.isVisible()) return QStringLiteral("closed");
    if (QWidget* popup = QApplication::activePopupWidget()) return QStringLiteral("menu ") + popup->objectName();
    const TerminalState& s = m_window->form.terminal().state();
    QString out = QStringLiteral("code %1").arg(s.pendingCommand);
    if (!TxRing::empty(s)) out += QStringLiteral(", %1 queued").arg(TxRing::unsentCount(s));
    return out;
}

void AcceleratorsTest::accelerators_data() {
    QTest::addColumn<QStringList>("clicks");  // clicked before the key; their codes are forgotten
    QTest::addColumn<QString>("focus");       // the control that has the keyboard focus; the window if empty
    QTest::addColumn<char>("letter");
    QTest::addColumn<bool>("shift");          // Alt+Shift+letter: the same control as Alt+letter
    QTest::addColumn<QString>("effect");

    struct Row {
        const char* name;
        QStringList clicks;
        const char* focus;
        char letter;
        const char* effect;
    };
    const Row rows[] = {
        {"B: BPSK", {}, "", 'B', "code 13"},
        {"Q: QPSK", {}, "", 'Q', "code 11"},
        {"T: TX", {}, "", 'T', "code 1"},
        {"R: RX", {}, "", 'R', "code 2"},
        {"C: CQ", {}, "", 'C', "code 1, 2 queued"},
        {"G: Rig", {}, "", 'G', "code 0, 4 queued"},
        {"Z: QRZ", {}, "", 'Z', "code 1, 20 queued"},
        {"M: MONI", {}, "", 'M', "code 29"},
        {"D: DCD", {}, "", 'D', "code 25"},
        {"A: AFC", {}, "", 'A', "code 27"},
        {"A: dead once AFC's caption lost its mark", {"AFCButton"}, "", 'A', "code 0"},
        {"X: exit", {}, "", 'X', "closed"},
        {"V: REV before AVG", {}, "", 'V', "code 23"},
        {"V: REV before AVG after an AVG click", {"AVG"}, "", 'V', "code 23"},
        {"V: REV switched on goes off", {"REV", "AVG"}, "", 'V', "code 24"},
        {"V: REV while typing", {}, "INPUT", 'V', "code 23"},
        {"D: DCD from a call field, nothing typed there", {}, "call1", 'D', "code 25"},
        {"I: CW-ID out, not the Info menu", {}, "", 'I', "code 37"},
        {"I: CW-ID out while typing", {}, "INPUT", 'I', "code 37"},
        {"P: the Comport menu", {}, "", 'P', "menu Options1"},
        {"O: the Mode menu", {}, "", 'O', "menu Fsample1"},
        {"K: nobody's letter, not typed", {}, "INPUT", 'K', "code 0"},
    };
    for (const Row& row : rows) {
        for (const bool shift : {false, true}) {
            QTest::addRow("%s%s", shift ? "Shift+" : "", row.name) << row.clicks << QString::fromLatin1(row.focus)
                                                                   << row.letter << shift << QString::fromLatin1(row.effect);
        }
    }
}

void AcceleratorsTest::accelerators() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, focus);
    QFETCH(char, letter);
    QFETCH(bool, shift);
    QFETCH(QString, effect);

    for (const QString& name : clicks) QTest::mouseClick(m_window->find(name), Qt::LeftButton);
    m_window->state().pendingCommand = 0;
    QWidget* target = focus.isEmpty() ? static_cast<QWidget*>(&m_window->form) : m_window->find(focus);
    target->setFocus();
    const Qt::KeyboardModifiers modifiers = shift ? Qt::AltModifier | Qt::ShiftModifier : Qt::AltModifier;
    QTest::keyClick(target, Qt::Key(Qt::Key_A + (letter - 'A')), modifiers);
    QTRY_COMPARE(this->effect(), effect);
    QTest::qWait(150);
    QCOMPARE(this->effect(), effect);
    QCOMPARE(m_window->find<QPlainTextEdit>(QStringLiteral("INPUT"))->toPlainText(), QString());
    QCOMPARE(m_window->find<QLineEdit>(QStringLiteral("call1"))->text(), QStringLiteral(" "));
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

void AcceleratorsTest::eachPressRunsOnce_data() {
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("apartMs");  // from one release to the next press
    QTest::addColumn<int>("repeats");  // the platform's auto-repeated presses while each press is held
    QTest::addColumn<int>("runs");

    QTest::newRow("twice 40 ms apart") << false << 2 << 40 << 0 << 2;
    QTest::newRow("three times 10 ms apart") << false << 3 << 10 << 0 << 3;
    QTest::newRow("twice 250 ms apart") << false << 2 << 250 << 0 << 2;
    QTest::newRow("held down: once") << false << 1 << 0 << 5 << 1;
    QTest::newRow("held down twice: twice") << false << 2 << 40 << 3 << 2;
    QTest::newRow("Shift: twice 40 ms apart") << true << 2 << 40 << 0 << 2;
    QTest::newRow("Shift: held down: once") << true << 1 << 0 << 5 << 1;
}

void AcceleratorsTest::eachPressRunsOnce() {
    QFETCH(bool, shift);
    QFETCH(int, presses);
    QFETCH(int, apartMs);
    QFETCH(int, repeats);
    QFETCH(int, runs);

    auto* dcd = m_window->find<QAbstractButton>(QStringLiteral("DCDButton"));
    QSignalSpy clicked(dcd, &QAbstractButton::clicked);
    QWidget* input = m_window->find(QStringLiteral("INPUT"));
    input->setFocus();
    const Qt::KeyboardModifiers modifiers = shift ? Qt::AltModifier | Qt::ShiftModifier : Qt::AltModifier;
    const QString text = shift ? QStringLiteral("D") : QStringLiteral("d");
    for (int press = 0; press < presses; ++press) {
        if (press > 0) QTest::qWait(apartMs);
        QTest::keyPress(input, Qt::Key_D, modifiers);
        for (int i = 0; i < repeats; ++i) QTest::simulateEvent(input, true, Qt::Key_D, modifiers, text, true);
        QTest::keyRelease(input, Qt::Key_D, modifiers);
    }
    QTest::qWait(150);
    QCOMPARE(clicked.count(), runs);
    QCOMPARE(m_window->state().dcdOn, runs % 2 == 1);
}

QTEST_MAIN(AcceleratorsTest)
#include "accelerators_test.moc"
