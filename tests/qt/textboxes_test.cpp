// The two text windows: what the input box reports as typed or pasted (and what it refuses), Ctrl+Z,
// and the received text window's appending, backspace and new line.
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QMimeData>
#include <QRawFont>
#include <QTest>

#include <memory>

#include "tests/support/qt/TestWindow.h"
#include "window/InputBox.h"
#include "window/OutputBox.h"
#include "window/Windows1252.h"

using namespace varda;
using varda::test::TestWindow;

using Codes = QList<int>;

class TextBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void clipboardChords();
    void pasting_data();
    void pasting();
    void windowQueuesWhatTheBoxShows();
    void output_data();
    void output();
    void outputFollowsTheEnd();
    void outputFontCoversTheCodePage();
};

namespace {

// Takes the codes a box hands on, as the transmit ring would: `room` of them, or all when negative.
struct Ring {
    explicit Ring(InputBox& box, int roomLeft = -1) : room(roomLeft) {
        box.setCodeTaker([this](std::uint8_t code) {
            if (room == 0) return false;
            if (room > 0) --room;
            codes << code;
            return true;
        });
    }
    Codes codes;
    int room;
};

// Drops text from elsewhere on the box, as the platform delivers a drag that ends there.
void dropText(InputBox& box, const QString& text) {
    QMimeData data;
    data.setText(text);
    QWidget* target = box.viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Types each character as a key press carrying that text, as a keyboard layout would deliver it.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        const auto key = c.unicode() < 0x100 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

}  // namespace

void TextBoxesTest::typing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");  // pressed after the text, with its modifiers; 0 for none
    QTest::addColumn<QString>("keyText");  // the text that key carries, where the keyboard layout decides it
    QTest::addColumn<Codes>("codes");
    QTest::addColumn<QString>("shown");

    const auto ctrl = [](Qt::Key key) { return (Qt::ControlModifier | key).toCombined(); };
    const auto ctrlShift = [](Qt::Key key) { return (Qt::ControlModifier | Qt::ShiftModifier | key).toCombined(); };

    QTest::newRow("letters") << "Hi" << 0 << "" << Codes{72, 105} << "Hi";
    QTest::newRow("Windows-1252 letters") << QString::fromUtf8("äß€") << 0 << "" << Codes{228, 223, 128} << QString::fromUtf8("äß€");
    QTest::newRow("no Windows-1252 code: refused") << QString::fromUtf8("a✓") << 0 << "" << Codes{97} << "a";
    QTest::newRow("AltGr (Ctrl+Alt) types its text") << "a" << (Qt::ControlModifier | Qt::AltModifier | Qt::Key_Q).toCombined()
                                                     << "@" << Codes{97, 64} << "a@";
    // Control codes. The box acts on 8 (deletes), 9 (a tab), 10 and 13 (a new line); the others show nothing.
    QTest::newRow("Enter") << "a" << int(Qt::Key_Return) << "" << Codes{97, 13} << "a\n";
    QTest::newRow("keypad Enter") << "a" << int(Qt::Key_Enter) << "" << Codes{97, 13} << "a\n";
    QTest::newRow("Ctrl+Enter is a line feed") << "a" << ctrl(Qt::Key_Return) << "" << Codes{97, 10} << "a\n";
    QTest::newRow("Backspace") << "ab" << int(Qt::Key_Backspace) << "" << Codes{97, 98, 8} << "a";
    QTest::newRow("Ctrl+H is a backspace") << "ab" << ctrl(Qt::Key_H) << "" << Codes{97, 98, 8} << "a";
    QTest::newRow("Ctrl+Backspace is a delete") << "ab" << ctrl(Qt::Key_Backspace) << "" << Codes{97, 98, 127} << "ab";
    QTest::newRow("Tab") << "a" << int(Qt::Key_Tab) << "" << Codes{97, 9} << "a\t";
    QTest::newRow("Ctrl+M is a carriage return") << "a" << ctrl(Qt::Key_M) << "" << Codes{97, 13} << "a\n";
    QTest::newRow("Ctrl+A") << "ab" << ctrl(Qt::Key_A) << "" << Codes{97, 98, 1} << "ab";
    QTest::newRow("Ctrl+Shift+A") << "ab" << ctrlShift(Qt::Key_A) << "" << Codes{97, 98, 1} << "ab";
    QTest::newRow("Ctrl+Y is no redo") << "ab" << ctrl(Qt::Key_Y) << "" << Codes{97, 98, 25} << "ab";
    QTest::newRow("Ctrl+Z is a code, not undo") << "ab" << ctrl(Qt::Key_Z) << "" << Codes{97, 98, 26} << "ab";
    QTest::newRow("Ctrl+Shift+Z is a code, not redo") << "ab" << ctrlShift(Qt::Key_Z) << "" << Codes{97, 98, 26} << "ab";
    QTest::newRow("Ctrl+[") << "a" << ctrl(Qt::Key_BracketLeft) << "" << Codes{97, 27} << "a";
    QTest::newRow("Ctrl+backslash") << "a" << ctrl(Qt::Key_Backslash) << "" << Codes{97, 28} << "a";
    QTest::newRow("Ctrl+]") << "a" << ctrl(Qt::Key_BracketRight) << "" << Codes{97, 29} << "a";
    QTest::newRow("Esc") << "a" << int(Qt::Key_Escape) << "" << Codes{97, 27} << "a";
    // Not typed text: an accelerator belongs to the window, an arrow moves.
    QTest::newRow("Alt+A") << "ab" << (Qt::AltModifier | Qt::Key_A).toCombined() << "a" << Codes{97, 98} << "ab";
    QTest::newRow("Left") << "ab" << int(Qt::Key_Left) << "" << Codes{97, 98} << "ab";
}

void TextBoxesTest::typing() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, keyText);
    QFETCH(Codes, codes);
    QFETCH(QString, shown);

    // The box on its own keeps Qt's undo and redo, so Ctrl+Z and Ctrl+Shift+Z show whether the box takes
    // them first.
    InputBox box;
    Ring ring(box);
    typeText(&box, typed);
    if (key != 0) {
        const auto k = Qt::Key(key & ~int(Qt::KeyboardModifierMask));
        const auto modifiers = Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask));
        if (keyText.isEmpty()) {
            QTest::keyClick(&box, k, modifiers);
        } else {
            QTest::sendKeyEvent(QTest::Click, &box, k, keyText, modifiers);
        }
    }
    QCOMPARE(ring.codes, codes);
    QCOMPARE(box.toPlainText(), shown);
}

void TextBoxesTest::clipboardChords() {
    // Copy, cut and paste stay editing commands and queue no code of their own; what a paste inserts is
    // queued as typed text.
    InputBox box;
    Ring ring(box);
    typeText(&box, QStringLiteral("ab"));
    QTextCursor mark = box.textCursor();
    mark.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    box.setTextCursor(mark);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("b"));
    QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(box.toPlainText(), QStringLiteral("a"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.toPlainText(), QStringLiteral("abb"));
    QCOMPARE(ring.codes, (Codes{97, 98, 98, 98}));
}

void TextBoxesTest::pasting_data() {
    QTest::addColumn<bool>("drop");  // dropped on the box rather than pasted with Ctrl+V
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("room");  // codes the ring takes; -1 for all
    QTest::addColumn<Codes>("codes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("words") << false << "CQ de" << -1 << Codes{67, 81, 32, 100, 101} << "CQ de";
    QTest::newRow("CR LF, LF and CR end lines") << false << "a\r\nb\nc\rd" << -1 << Codes{97, 13, 98, 13, 99, 13, 100}
                                                << "a\nb\nc\nd";
    QTest::newRow("tab kept") << false << "a\tb" << -1 << Codes{97, 9, 98} << "a\tb";
    QTest::newRow("Windows-1252") << false << QString::fromUtf8("Grüße €") << -1 << Codes{71, 114, 252, 223, 101, 32, 128}
                                  << QString::fromUtf8("Grüße €");
    QTest::newRow("no Windows-1252 code: left out") << false << QString::fromUtf8("a✓b") << -1 << Codes{97, 98} << "ab";
    QTest::newRow("control characters left out") << false << QString::fromLatin1("a\x1a\x08z") << -1 << Codes{97, 122} << "az";
    QTest::newRow("more than fits: what the ring took") << false << "ab\ncd" << 3 << Codes{97, 98, 13} << "ab\n";
    QTest::newRow("a full ring: nothing") << false << "ab" << 0 << Codes{} << "";
    QTest::newRow("dropped text") << true << "a\nb" << -1 << Codes{97, 13, 98} << "a\nb";
    QTest::newRow("dropped, more than fits") << true << QString::fromUtf8("äbc") << 2 << Codes{228, 98} << QString::fromUtf8("äb");
}

void TextBoxesTest::pasting() {
    QFETCH(bool, drop);
    QFETCH(QString, text);
    QFETCH(int, room);
    QFETCH(Codes, codes);
    QFETCH(QString, shown);

    InputBox box;
    Ring ring(box, room);
    if (drop) {
        dropText(box, text);
    } else {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(ring.codes, codes);
    QCOMPARE(box.toPlainText(), shown);
}

void TextBoxesTest::windowQueuesWhatTheBoxShows() {
    TestWindow window;
    QVERIFY(window.showActive());
    TerminalState& state = window.state();
    QWidget* input = window.find(QStringLiteral("INPUT"));
    input->setFocus();

    typeText(input, QString::fromUtf8("ab✓"));
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_Escape);
    QTest::keyClick(input, Qt::Key_Return, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("cd"));
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(state.txWritePos - state.txReadPos, 7);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&state.txRing[1]), 7), QByteArray("ab\x01\x1b\ncd"));

    // Ctrl+Z switches the reflection and the box's colour, and neither undoes nor queues anything.
    const QColor aqua(0, 255, 255);
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(state.invertText);
    QCOMPARE(input->grab().toImage().pixelColor(input->width() / 2, input->height() - 10), aqua);
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!state.invertText);
    const Rgb windowColour = window.form.windowColor();
    QCOMPARE(input->palette().color(QPalette::Base), QColor(windowColour.r, windowColour.g, windowColour.b));
    QVERIFY(input->grab().toImage().pixelColor(input->width() / 2, input->height() - 10) != aqua);
    QCOMPARE(window.find<QPlainTextEdit>(QStringLiteral("INPUT"))->toPlainText(), QStringLiteral("ab\ncd"));
    QCOMPARE(state.txWritePos - state.txReadPos, 7);

    // Tab is typed text here too: it queues 9 and the focus stays, so the next key is not a call field's.
    QTest::keyClick(input, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), input);
    QCOMPARE(state.txWritePos - state.txReadPos, 8);
    QCOMPARE(int(state.txRing[8]), 9);
    QCOMPARE(window.find<QPlainTextEdit>(QStringLiteral("INPUT"))->toPlainText(), QStringLiteral("ab\ncd\t"));
}

void TextBoxesTest::output_data() {
    QTest::addColumn<QByteArray>("script");  // bytes to append; \b a backspace, \n a new line
    QTest::addColumn<QString>("shown");

    QTest::newRow("append") << QByteArray("abc") << "abc";
    QTest::newRow("backspace") << QByteArray("ab\b") << "a";
    QTest::newRow("new line") << QByteArray("a\nb") << "a\nb";
    QTest::newRow("backspace on an empty line does nothing") << QByteArray("ab\n\b\b") << "ab\n";
    QTest::newRow("backspace stays in its line") << QByteArray("a\nxy\b\b\bz") << "a\nz";
    QTest::newRow("Windows-1252") << QByteArray("\x80\xe4\x9f") << QString::fromUtf8("€äŸ");
    // A line without an end is shown in pieces; backspace still takes the line's last character.
    QTest::newRow("an endless line goes on in pieces") << QByteArray(1030, 'e') << QString(1024, u'e') + u'\n' + QString(6, u'e');
    QTest::newRow("backspace across pieces") << QByteArray(1025, 'e') + "\b\b" << QString(1023, u'e');
    QTest::newRow("backspaces past what arrived since the last update") << QByteArray("abc\nde\b\b\bf") << "abc\nf";
    QTest::newRow("line ends and backspaces only") << QByteArray("\n\b\n\n\b") << "\n\n\n";
}

void TextBoxesTest::output() {
    QFETCH(QByteArray, script);
    QFETCH(QString, shown);

    // The window gathers what arrives and shows it at the next screen update: wherever the updates
    // fall (after every byte, as one event per byte; every few bytes; none until the text is read
    // back), the text is the one the bytes give one at a time.
    for (const qsizetype every : {qsizetype{1}, qsizetype{2}, qsizetype{3}, qsizetype{0}}) {
        TestWindow window;
        for (qsizetype i = 0; i < script.size(); ++i) {
            const char c = script[i];
            if (c == '\b') {
                window.form.outputBackspace();
            } else if (c == '\n') {
                window.form.outputNewLine();
            } else {
                window.form.outputAppend(static_cast<std::uint8_t>(c));
            }
            if (every > 0 && (i + 1) % every == 0) window.form.showPending();
        }
        const QString how = QStringLiteral("screen updates every %1 bytes").arg(every);
        // A reader sees what is pending as shown.
        QVERIFY2(window.form.text(Ctl::OUTPUT) == windows1252::toBytesLossy(shown), qPrintable(how));
        window.form.showPending();
        QVERIFY2(window.find<QPlainTextEdit>(QStringLiteral("OUTPUT"))->toPlainText() == shown, qPrintable(how));
    }
}

void TextBoxesTest::outputFollowsTheEnd() {
    TestWindow window;
    QVERIFY(window.showActive());
    auto* output = window.find<OutputBox>(QStringLiteral("OUTPUT"));
    // The operator has marked some received text to copy it; arriving text neither moves the mark
    // nor keeps the view from following the end.
    window.form.outputAppend('A');
    window.form.outputAppend('B');
    window.form.showPending();
    QTextCursor mark = output->textCursor();
    mark.setPosition(0);
    mark.setPosition(1, QTextCursor::KeepAnchor);
    output->setTextCursor(mark);
    for (int line = 0; line < 300; ++line) {
        window.form.outputNewLine();
        window.form.outputAppend('x');
        if (line % 7 == 0) window.form.showPending();
    }
    window.form.showPending();
    QCOMPARE(output->textCursor().selectedText(), QStringLiteral("A"));
    QVERIFY(output->verticalScrollBar()->maximum() > 0);
    QCOMPARE(output->verticalScrollBar()->value(), output->verticalScrollBar()->maximum());
}

void TextBoxesTest::outputFontCoversTheCodePage() {
    // A character the window's font lacks is drawn from another font, found again for every line it
    // is laid out in: received text of such characters costs several times its ASCII equivalent. The
    // font the window resolves to (not a fallback) has every printable character a byte can stand for.
    TestWindow window;
    const QRawFont font = QRawFont::fromFont(window.find<OutputBox>(QStringLiteral("OUTPUT"))->font());
    QVERIFY(font.isValid());
    QString missing;
    for (int code = 0x20; code <= 0xFF; ++code) {
        const QChar c = windows1252::toChar(static_cast<std::uint8_t>(code));
        // The five unassigned bytes stand for control characters, which show as nothing.
        if (c.category() == QChar::Other_Control) continue;
        if (!font.supportsCharacter(c)) missing += QStringLiteral(" %1").arg(code, 2, 16);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(font.familyName() + QStringLiteral(" lacks") + missing));
}

QTEST_MAIN(TextBoxesTest)
#include "textboxes_test.moc"
