// Alt+letter on the window: every accelerator runs exactly one handler. A letter shared by two
// controls goes to the first of them in the window's control order (REV before AVG), and buttons come
// before the menu bar; a caption that lost its "&" has no accelerator any more.
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

#include "ground/TxRing.h"
#include "tests/qt/support/TestWindow.h"

using namespace varda;
using varda::test::TestWindow;

class AcceleratorsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_window.reset(); }

    void accelerators_data();
    void accelerators();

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
    QTest::addColumn<QString>("effect");

    QTest::newRow("B: BPSK") << QStringList{} << "" << 'B' << "code 13";
    QTest::newRow("Q: QPSK") << QStringList{} << "" << 'Q' << "code 11";
    QTest::newRow("T: TX") << QStringList{} << "" << 'T' << "code 1";
    QTest::newRow("R: RX") << QStringList{} << "" << 'R' << "code 2";
    QTest::newRow("C: CQ") << QStringList{} << "" << 'C' << "code 1, 2 queued";
    QTest::newRow("G: Rig") << QStringList{} << "" << 'G' << "code 0, 4 queued";
    QTest::newRow("Z: QRZ") << QStringList{} << "" << 'Z' << "code 1, 20 queued";
    QTest::newRow("M: MONI") << QStringList{} << "" << 'M' << "code 29";
    QTest::newRow("D: DCD") << QStringList{} << "" << 'D' << "code 25";
    QTest::newRow("A: AFC") << QStringList{} << "" << 'A' << "code 27";
    QTest::newRow("A: dead once AFC's caption lost its mark") << QStringList{"AFCButton"} << "" << 'A' << "code 0";
    QTest::newRow("X: exit") << QStringList{} << "" << 'X' << "closed";
    QTest::newRow("V: REV before AVG") << QStringList{} << "" << 'V' << "code 23";
    QTest::newRow("V: REV before AVG after an AVG click") << QStringList{"AVG"} << "" << 'V' << "code 23";
    QTest::newRow("V: REV switched on goes off") << QStringList{"REV", "AVG"} << "" << 'V' << "code 24";
    QTest::newRow("V: REV while typing") << QStringList{} << "INPUT" << 'V' << "code 23";
    QTest::newRow("I: CW-ID out, not the Info menu") << QStringList{} << "" << 'I' << "code 37";
    QTest::newRow("I: CW-ID out while typing") << QStringList{} << "INPUT" << 'I' << "code 37";
    QTest::newRow("P: the Comport menu") << QStringList{} << "" << 'P' << "menu Options1";
    QTest::newRow("O: the Mode menu") << QStringList{} << "" << 'O' << "menu Fsample1";
    QTest::newRow("K: nobody's letter, not typed") << QStringList{} << "INPUT" << 'K' << "code 0";
}

void AcceleratorsTest::accelerators() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, focus);
    QFETCH(char, letter);
    QFETCH(QString, effect);

    for (const QString& name : clicks) QTest::mouseClick(m_window->find(name), Qt::LeftButton);
    m_window->state().pendingCommand = 0;
    QWidget* target = focus.isEmpty() ? static_cast<QWidget*>(&m_window->form) : m_window->find(focus);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
    // A button's accelerator clicks it after a short animation.
    QTRY_COMPARE(this->effect(), effect);
    QTest::qWait(150);
    QCOMPARE(this->effect(), effect);
    QCOMPARE(m_window->find<QPlainTextEdit>(QStringLiteral("INPUT"))->toPlainText(), QString());
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

QTEST_MAIN(AcceleratorsTest)
#include "accelerators_test.moc"
