#pragma once
// The received text window: read-only for the operator, written a character at a time at its end.
// Writing goes through a cursor kept at the end of the document, so the cost of a character does not
// grow with the text the window holds (it never drops any); the view follows the changed line.
// A line that runs on without a line end is shown in pieces of kPieceLength characters: the text
// widget lays out a whole paragraph again for every character added to it, so an endless line (a
// board that sends no CR) would make each character dearer than the last. Backspace treats the pieces
// of a line as the one line they are.
#include <QPlainTextEdit>
#include <QTextCursor>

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

private:
    void follow();

    QTextCursor m_end;
};

}  // namespace varda
