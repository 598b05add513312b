#include "window/InputBox.h"

#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "window/Windows1252.h"

namespace varda {

namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kDelete = 127;

Qt::KeyboardModifiers modifiersOf(const QKeyEvent* event) { return event->modifiers() & ~Qt::KeypadModifier; }

// Ctrl, with or without Shift, and nothing else.
bool isCtrlChord(const QKeyEvent* event) { return (modifiersOf(event) & ~Qt::ShiftModifier) == Qt::ControlModifier; }

// The control code a key types, or 0 for a key that types none.
std::uint8_t controlCode(const QKeyEvent* event) {
    const int key = event->key();
    const bool ctrl = isCtrlChord(event);
    if (modifiersOf(event) & (Qt::AltModifier | Qt::MetaModifier)) return 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return ctrl ? kLineFeed : kEnter;
    if (key == Qt::Key_Backspace) return ctrl ? kDelete : kBackspace;
    if (key == Qt::Key_Escape) return kEscape;
    if (!ctrl) return key == Qt::Key_Tab ? kTab : 0;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // The clipboard chords stay the box's editing commands.
        if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)) {
            return 0;
        }
        return static_cast<std::uint8_t>(key - Qt::Key_A + 1);
    }
    if (key >= Qt::Key_BracketLeft && key <= Qt::Key_BracketRight) return static_cast<std::uint8_t>(key - Qt::Key_BracketLeft + kEscape);
    return 0;
}

// The editing key through which the box shows a control code, or 0 where it shows nothing.
int editingKey(std::uint8_t code) {
    switch (code) {
        case kBackspace:
            return Qt::Key_Backspace;
        case kTab:
            return Qt::Key_Tab;
        case kLineFeed:
        case kEnter:
            return Qt::Key_Return;
        default:
            return 0;
    }
}

// Text the box would insert for this key: printable, and not a Ctrl or Ctrl+Shift chord, nor Alt+letter
// (an accelerator). Ctrl+Alt is AltGr on some systems and types text.
bool isTypedText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() || isCtrlChord(event)) return false;
    const auto mods = modifiersOf(event);
    if ((mods & (Qt::AltModifier | Qt::MetaModifier)) && !(mods & Qt::ControlModifier)) return false;
    return text.at(0).isPrint();
}

}  // namespace

InputBox::InputBox(QWidget* parent) : QPlainTextEdit(parent) {}

bool InputBox::event(QEvent* event) {
    // The box claims its control codes (Ctrl+Z among them) before any shortcut of the window could.
    if (event->type() == QEvent::ShortcutOverride && controlCode(static_cast<QKeyEvent*>(event)) != 0) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void InputBox::keyPressEvent(QKeyEvent* event) {
    if (const std::uint8_t code = controlCode(event); code != 0) {
        take(code);
        event->accept();
        if (const int key = editingKey(code); key != 0) {
            QKeyEvent edit(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key == Qt::Key_Return ? kEnter : code)));
            QPlainTextEdit::keyPressEvent(&edit);
        }
        return;
    }
    if (isTypedText(event)) {
        const auto codes = windows1252::toBytes(event->text());
        if (!codes) {
            event->accept();
            return;
        }
        for (const char code : *codes) take(static_cast<std::uint8_t>(code));
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint() && !isCtrlChord(event)) {
        // Alt+letter: the window's accelerator, or nothing.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void InputBox::inputMethodEvent(QInputMethodEvent* event) {
    // Composed characters arrive here rather than as key presses; they are typed text all the same.
    const QString commit = event->commitString();
    if (!commit.isEmpty()) {
        const auto codes = windows1252::toBytes(commit);
        if (!codes) {
            QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
            QPlainTextEdit::inputMethodEvent(&withoutCommit);
            return;
        }
        for (const char code : *codes) take(static_cast<std::uint8_t>(code));
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void InputBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return;
    if (m_movingWithin) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    // Each line end becomes one Enter; tabs are kept; other control characters and characters without a
    // code are left out of both the queue and the box, so the two stay alike. The text ends where the
    // ring refuses a code: the operator sees what was queued.
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            if (!take(kEnter)) break;
            shown += u'\n';
            continue;
        }
        if (c != u'\t' && !c.isPrint()) continue;
        const auto code = windows1252::toCode(c);
        if (!code) continue;
        if (!take(*code)) break;
        shown += c;
    }
    QMimeData filtered;
    filtered.setText(shown);
    QPlainTextEdit::insertFromMimeData(&filtered);
}

void InputBox::dropEvent(QDropEvent* event) {
    // The box starts its drags from its viewport; a move within the box only rearranges what it shows.
    const QObject* from = event->source();
    m_movingWithin = (from == this || from == viewport()) && event->dropAction() == Qt::MoveAction;
    QPlainTextEdit::dropEvent(event);
    m_movingWithin = false;
}

}  // namespace varda
