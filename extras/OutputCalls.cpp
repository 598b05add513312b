/*
 * Watches the OUTPUT box in two independent ways while switched on. Changes of its document lead
 * to contentsChange(), which goes through the lines touched and has markIfCalled() set or clear
 * their tint. Double clicks reach eventFilter() before the box sees them, and takeCallsignAt()
 * passes a callsign on to the terminal, selects it and announces it. The form and its box are held
 * by reference and must outlive this object.
 */
#include "extras/OutputCalls.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include "app/Terminal.h"
#include "ground/Callsign.h"
#include "window/FormControls.h"
#include "window/OutputBox.h"
#include "window/TForm1.h"
#include "window/Windows1252.h"

namespace varda {

namespace {

// The limit to codes below 128 keeps accented letters out, which isLetterOrNumber() alone would
// accept.
bool partOfCallsign(QChar c) { return c == u'/' || (c.unicode() < 128 && c.isLetterOrNumber()); }

}  // namespace

OutputCalls::OutputCalls(TForm1& form, QObject* parent)
    : QObject(parent), m_form(form), m_output(*form.controls().get<OutputBox>(Ctl::OUTPUT)) {
    // The filter sits on the viewport because a scroll area's mouse events arrive there. It stays
    // installed, and eventFilter() checks m_enabled itself.
    m_output.viewport()->installEventFilter(this);
}

void OutputCalls::setEnabled(bool on) {
    // Without this check a second call with true would connect again and lose the handle of the
    // first connection.
    if (on == m_enabled) return;
    m_enabled = on;
    if (on) {
        m_watch = connect(m_output.document(), &QTextDocument::contentsChange, this, &OutputCalls::contentsChange);
    } else {
        disconnect(m_watch);
    }
}

bool OutputCalls::marked(const QTextBlock& block) { return block.blockFormat().background().color() == QColor(kTint); }

void OutputCalls::contentsChange(int position, int /*removed*/, int added) {
    if (m_marking) return;
    const QTextDocument& document = *m_output.document();
    const QTextBlock last = document.lastBlock();
    QTextBlock block = document.findBlock(position);
    // The end block may be invalid when the position lies past the text; the loop then runs to the
    // last block. With nothing added, as after a removal, just the block at the position is looked
    // at.
    const QTextBlock end = document.findBlock(position + added);
    for (; block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (block != last) {
            markIfCalled(block, text);  // a line ended here: look at it whole
        } else {
            // The current line up to its last complete word: a word still arriving may yet become
            // another callsign. The screen brings text in batches, so a batch may end inside a word.
            qsizetype complete = text.size();
            while (complete > 0 && partOfCallsign(text[complete - 1])) --complete;
            markIfCalled(block, text.left(complete));
        }
        if (block == end) break;
    }
}

void OutputCalls::markIfCalled(const QTextBlock& block, const QString& text) {
    const bool called = lineCallsStation(windows1252::toBytesLossy(text), m_form.text(Ctl::MYCALL));
    // The block format is touched only when the tint has to change, so most arriving text causes
    // no format change. A tint is also taken away when a changed line no longer calls the station.
    if (called == marked(block)) return;
    QTextBlockFormat format = block.blockFormat();
    if (called) {
        format.setBackground(QColor(kTint));
    } else {
        format.clearBackground();
    }
    // setBlockFormat() emits contentsChange before it returns, so the flag must be up around the
    // call to keep contentsChange() from entering itself.
    m_marking = true;
    QTextCursor(block).setBlockFormat(format);
    m_marking = false;
}

bool OutputCalls::takeCallsignAt(QPoint position, bool shift) {
    const QTextCursor at = m_output.cursorForPosition(position);
    const QTextBlock block = at.block();
    // Positions in these bytes are used as positions in the block, which relies on one byte for
    // each character.
    const std::string line = windows1252::toBytesLossy(block.text());
    // The position falls between two characters: the word is the one on either side.
    auto index = static_cast<std::size_t>(at.positionInBlock());
    TextSpan span = callsignWordAt(line, index);
    // A click on the right half of the last letter in a line of 8 characters gives index 8, past
    // the end, so index 7 is tried too.
    if (span.empty() && index > 0) span = callsignWordAt(line, index - 1);
    if (span.empty()) return false;
    const std::string word = line.substr(span.begin, span.end - span.begin);
    if (!isCallsign(word)) return false;

    m_form.dispatch([&] { m_form.terminal().OUTPUTDblClick(word, shift); });
    // The callsign is selected whole (the box's own word selection stops at a '/').
    QTextCursor selection(block);
    // The span counts from the start of the line, while the cursor counts from the start of the
    // document, hence the added block position.
    selection.setPosition(block.position() + static_cast<int>(span.begin));
    selection.setPosition(block.position() + static_cast<int>(span.end), QTextCursor::KeepAnchor);
    // Setting the cursor can scroll the box to make it visible; restoring the value keeps the view
    // where the operator had it.
    const int scrolled = m_output.verticalScrollBar()->value();
    m_output.setTextCursor(selection);
    m_output.verticalScrollBar()->setValue(scrolled);
    emit callsignTaken(QString::fromLatin1(word), selection);
    return true;
}

bool OutputCalls::eventFilter(QObject* watched, QEvent* event) {
    if (m_enabled && watched == m_output.viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            takeCallsignAt(mouse->position().toPoint(), mouse->modifiers().testFlag(Qt::ShiftModifier))) {
            // Swallowing the event keeps the box's own word selection from replacing the one just
            // made.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace varda
