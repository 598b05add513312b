#include "app/qt/OutputBox.h"

#include <QScrollBar>
#include <QTextBlock>

namespace varda {

namespace {
// Marks a paragraph that continues the line of the paragraph before it.
constexpr int kContinuation = 1;
}  // namespace

OutputBox::OutputBox(QWidget* parent) : QPlainTextEdit(parent), m_end(document()) {}

void OutputBox::append(QChar c) {
    m_end.movePosition(QTextCursor::End);
    if (m_end.positionInBlock() >= kPieceLength) {
        m_end.insertBlock();
        m_end.block().setUserState(kContinuation);
    }
    m_end.insertText(QString(c));
    follow();
}

void OutputBox::backspace() {
    m_end.movePosition(QTextCursor::End);
    if (m_end.positionInBlock() == 0) {
        if (m_end.block().userState() != kContinuation) return;
        // The empty piece goes; the character before it is the line's last.
        m_end.deletePreviousChar();
    }
    m_end.deletePreviousChar();
    follow();
}

void OutputBox::newLine() {
    m_end.movePosition(QTextCursor::End);
    m_end.insertBlock();
    m_end.block().setUserState(-1);
    follow();
}

void OutputBox::follow() {
    // The changed line is always the last one. Scrolling there leaves the operator's selection alone,
    // so received text can be copied while it arrives.
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

}  // namespace varda
