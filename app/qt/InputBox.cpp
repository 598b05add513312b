#include "app/qt/InputBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "app/qt/Windows1252.h"

namespace varda {

namespace {

constexpr std::uint8_t kCtrlZ = 26;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;

bool isCtrlZ(const QKeyEvent* event) {
    return event->key() == Qt::Key_Z && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// Text the box would insert for this key: printable, and not a Ctrl or Ctrl+Shift combination.
bool isTypedText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) return false;
    return text.at(0).isPrint();
}

}  // namespace

InputBox::InputBox(QWidget* parent) : QPlainTextEdit(parent) {}

bool InputBox::event(QEvent* event) {
    // The box claims Ctrl+Z before any shortcut of the window could.
    if (event->type() == QEvent::ShortcutOverride && isCtrlZ(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void InputBox::keyPressEvent(QKeyEvent* event) {
    if (isCtrlZ(event)) {
        emit keyCode(kCtrlZ);
        event->accept();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit keyCode(kEnter);
            break;
        case Qt::Key_Backspace:
            emit keyCode(kBackspace);
            break;
        default:
            if (isTypedText(event)) {
                const auto codes = windows1252::toBytes(event->text());
                if (!codes) {
                    event->accept();
                    return;
                }
                for (const char code : *codes) emit keyCode(static_cast<std::uint8_t>(code));
            }
            break;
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
        for (const char code : *codes) emit keyCode(static_cast<std::uint8_t>(code));
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void InputBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return;
    const QString text = source->text();
    // Each line end becomes one Enter; tabs are kept; other control characters and characters without a
    // code are left out of both the queue and the box, so the two stay alike.
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            emit keyCode(kEnter);
            shown += u'\n';
            continue;
        }
        if (c != u'\t' && !c.isPrint()) continue;
        const auto code = windows1252::toCode(c);
        if (!code) continue;
        emit keyCode(*code);
        shown += c;
    }
    QMimeData filtered;
    filtered.setText(shown);
    QPlainTextEdit::insertFromMimeData(&filtered);
}

}  // namespace varda
