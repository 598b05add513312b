#pragma once
// The received text window: read-only for the operator, written at its end a character, a backspace or
// a line end at a time. What arrives is held as pending and put into the document in one edit when the
// screen is next brought up to date (showPending), so the text widget lays out a line once per update
// rather than once per character; every reader of the text sees the pending part as already there.
// Writing goes through a cursor kept at the end of the document, so the cost of a character does not
// grow with the text the window holds (it never drops any); the view follows the changed line.
// A line that runs on without a line end is shown in pieces of kPieceLength characters: the text
// widget lays out a whole paragraph again for every edit of it, so an endless line (a board that sends
// no CR) would make each edit dearer than the last. Backspace treats the pieces of a line as the one
// line they are.
#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>

namespace varda {

class OutputBox final : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kPieceLength = 1024;

    explicit OutputBox(QWidget* parent = nullptr);

    // Appends to the current (last) line.
    void append(QChar c);
    // Removes the current line's last character; nothing on an empty line.
    void backspace();
    // Starts a new current line.
    void newLine();

    // Puts what is pending into the document and scrolls to its end.
    void showPending();
    bool hasPending() const { return !m_pending.isEmpty(); }
    // Told when something becomes pending, so the screen gets brought up to date.
    void setOnPending(std::function<void()> onPending) { m_onPending = std::move(onPending); }

    // The whole text, one line per piece, the pending part included.
    QString text();
    // Whether a paragraph continues the line of the paragraph before it.
    static bool continuesLine(const QTextBlock& block);

private:
    void pend(QChar c);
    void follow();

    QTextCursor m_end;
    // Characters for the end of the current line, with kLineEnd where a new line starts.
    QString m_pending;
    std::function<void()> m_onPending;
};

}  // namespace varda
