#include "window/OutputBox.h"

#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <utility>

namespace varda {

namespace {
// Marks a paragraph that continues the line of the paragraph before it.
constexpr int kContinuation = 1;
// Stands for a line end among the pending characters: no received byte maps to it.
constexpr QChar kLineEnd = QChar::ParagraphSeparator;
}  // namespace

OutputBox::OutputBox(QWidget* parent) : QPlainTextEdit(parent), m_end(document()) {
    // Nobody undoes received text, and an undo record per edit would grow with it.
    document()->setUndoRedoEnabled(false);
}

bool OutputBox::continuesLine(const QTextBlock& block) { return block.userState() == kContinuation; }

void OutputBox::pend(QChar c) {
    const bool first = m_pending.isEmpty();
    m_pending.append(c);
    if (first && m_onPending) m_onPending();
}

void OutputBox::append(QChar c) { pend(c); }

void OutputBox::newLine() { pend(kLineEnd); }

void OutputBox::backspace() {
    if (!m_pending.isEmpty()) {
        // A pending line end means the current line is empty: nothing to remove.
        if (m_pending.back() != kLineEnd) m_pending.chop(1);
        return;
    }
    m_end.movePosition(QTextCursor::End);
    if (m_end.positionInBlock() == 0) {
        if (!continuesLine(m_end.block())) return;
        // The empty piece goes; the character before it is the line's last.
        m_end.deletePreviousChar();
    }
    m_end.deletePreviousChar();
    follow();
}

void OutputBox::showPending() {
    if (m_pending.isEmpty()) return;
    const QString pending = std::exchange(m_pending, QString());
    // One edit: the document tells its layout once, at the end, and the cursor leaves its place on the
    // screen to be worked out when asked for, rather than after every step.
    m_end.beginEditBlock();
    m_end.movePosition(QTextCursor::End);
    qsizetype from = 0;
    while (from < pending.size()) {
        if (pending[from] == kLineEnd) {
            m_end.insertBlock();
            m_end.block().setUserState(-1);
            ++from;
            continue;
        }
        qsizetype to = pending.indexOf(kLineEnd, from);
        if (to < 0) to = pending.size();
        // The run of characters up to the next line end, cut where a piece is full.
        while (from < to) {
            if (m_end.positionInBlock() >= kPieceLength) {
                m_end.insertBlock();
                m_end.block().setUserState(kContinuation);
            }
            const qsizetype room = kPieceLength - m_end.positionInBlock();
            const qsizetype take = std::min(room, to - from);
            m_end.insertText(pending.mid(from, take));
            from += take;
        }
    }
    m_end.endEditBlock();
    follow();
}

QString OutputBox::text() {
    showPending();
    return toPlainText();
}

void OutputBox::follow() {
    // The changed line is always the last one. Scrolling there leaves the operator's selection alone,
    // so received text can be copied while it arrives.
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

}  // namespace varda
