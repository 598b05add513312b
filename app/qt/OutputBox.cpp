#include "app/qt/OutputBox.h"

#include <QScrollBar>

namespace varda {

OutputBox::OutputBox(QWidget* parent) : QPlainTextEdit(parent), m_end(document()) {}

void OutputBox::append(QChar c) {
    m_end.movePosition(QTextCursor::End);
    m_end.insertText(QString(c));
    follow();
}

void OutputBox::backspace() {
    m_end.movePosition(QTextCursor::End);
    if (m_end.positionInBlock() == 0) return;
    m_end.deletePreviousChar();
    follow();
}

void OutputBox::newLine() {
    m_end.movePosition(QTextCursor::End);
    m_end.insertBlock();
    follow();
}

void OutputBox::follow() {
    // The changed line is always the last one. Scrolling there leaves the operator's selection alone,
    // so received text can be copied while it arrives.
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

}  // namespace varda
