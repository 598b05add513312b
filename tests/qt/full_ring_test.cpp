// The window with a transmit ring that is (nearly) full: a paste or a drop queues what fits and shows
// only that, text dragged within the input box queues nothing, and every operator action warns once,
// however many bytes it could not queue.
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

#include "ground/TxRing.h"
#include "tests/support/qt/TestWindow.h"

using namespace varda;
using varda::test::TestWindow;

class FullRingTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_window.reset(); }

    void textGoesInAsFarAsItFits_data();
    void textGoesInAsFarAsItFits();
    void eachKeyWarns();
    void clicksWarnOnce_data();
    void clicksWarnOnce();
    void draggingWithinTheBoxQueuesNothing();

private:
    // Leaves room for `room` more bytes in the ring.
    void fillRing(std::int32_t room) {
        m_window->state().txReadPos = 1;
        m_window->state().txWritePos = 1 + kRingCapacity - room;
    }
    std::int32_t unsent() const { return TxRing::unsentCount(m_window->form.terminal().state()); }
    QPlainTextEdit* input() const { return m_window->find<QPlainTextEdit>(QStringLiteral("INPUT")); }

    std::unique_ptr<TestWindow> m_window;
};

void FullRingTest::init() {
    m_window = std::make_unique<TestWindow>();
    QVERIFY(m_window->showActive());
    input()->setFocus();
}

void FullRingTest::textGoesInAsFarAsItFits_data() {
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("shown");

    QTest::newRow("paste into room for 3") << false << 3 << "abc";
    QTest::newRow("paste into a full ring") << false << 0 << "";
    QTest::newRow("drop into room for 4") << true << 4 << "abcd";
}

void FullRingTest::textGoesInAsFarAsItFits() {
    QFETCH(bool, drop);
    QFETCH(int, room);
    QFETCH(QString, shown);

    fillRing(room);
    QSignalSpy beeps(&m_window->form, &TForm1::beeped);
    const QString text = QStringLiteral("abcdefgh");
    if (drop) {
        QMimeData data;
        data.setText(text);
        QWidget* target = input()->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    } else {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(input(), Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(input()->toPlainText(), shown);
    QCOMPARE(unsent(), kRingCapacity);
    QCOMPARE(beeps.count(), 1);
}

void FullRingTest::eachKeyWarns() {
    // A typed key shows whether or not the ring had room, as the box never swallows a key.
    fillRing(1);
    QSignalSpy beeps(&m_window->form, &TForm1::beeped);
    QTest::keyClicks(input(), QStringLiteral("xyz"));
    QCOMPARE(input()->toPlainText(), QStringLiteral("xyz"));
    QCOMPARE(m_window->state().txRing[kRingCapacity], std::uint8_t('x'));
    QCOMPARE(beeps.count(), 2);
}

void FullRingTest::clicksWarnOnce_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("doubleClick");

    QTest::newRow("CQ of a megabyte") << "Button2" << false;
    QTest::newRow("Rig") << "Button3" << false;
    QTest::newRow("QRZ") << "Button5" << false;
    QTest::newRow("OVER") << "call1" << true;
}

void FullRingTest::clicksWarnOnce() {
    QFETCH(QString, control);
    QFETCH(bool, doubleClick);

    m_window->files.put("cq.txt", std::string(1 << 20, 'c'));
    m_window->files.put("rig.txt", "TRX 5 W");
    fillRing(control == QLatin1String("Button2") ? kRingCapacity : 2);
    QSignalSpy beeps(&m_window->form, &TForm1::beeped);
    QWidget* target = m_window->find(control);
    if (doubleClick) {
        QTest::mouseDClick(target, Qt::LeftButton);
    } else {
        QTest::mouseClick(target, Qt::LeftButton);
    }
    QCOMPARE(unsent(), kRingCapacity);
    QCOMPARE(beeps.count(), 1);
}

void FullRingTest::draggingWithinTheBoxQueuesNothing() {
    QTest::keyClicks(input(), QStringLiteral("one two"));
    const std::int32_t queued = unsent();
    QTextCursor mark = input()->textCursor();
    mark.setPosition(0);
    mark.setPosition(3, QTextCursor::KeepAnchor);
    input()->setTextCursor(mark);

    // The operator presses on the marked word and drags it behind "two". The drag runs its own loop, so
    // the end of the drag is scheduled before it starts.
    QWidget* viewport = input()->viewport();
    QWindow* window = m_window->form.windowHandle();
    const QRect first = input()->cursorRect(QTextCursor(input()->document()));
    const QPoint from = viewport->mapTo(&m_window->form, first.center() + QPoint(4, 0));
    QTextCursor end(input()->document());
    end.movePosition(QTextCursor::End);
    const QPoint to = viewport->mapTo(&m_window->form, input()->cursorRect(end).center() + QPoint(2, 0));
    QTimer::singleShot(100, this, [&] {
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    });
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, from + QPoint(QApplication::startDragDistance() + 5, 0));
    QTest::mouseMove(window, to);
    QTRY_COMPARE(input()->toPlainText(), QStringLiteral(" twoone"));
    QCOMPARE(unsent(), queued);
}

int main(int argc, char** argv) {
    // The offscreen platform ends every drag at once, before anything is dropped; the minimal one runs
    // Qt's own drag loop, so a drag within the box really moves the text.
    qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
    QApplication app(argc, argv);
    FullRingTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "full_ring_test.moc"
