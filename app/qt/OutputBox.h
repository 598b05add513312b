#pragma once
// The received text window: read-only for the operator, written a character at a time at its end.
// Writing goes through a cursor kept at the end of the document, so the cost of a character does not
// grow with the text the window holds (it never drops any); the view follows the changed line.
#include <QPlainTextEdit>
#include <QTextCursor>

namespace varda {

class OutputBox final : public QPlainTextEdit {
    Q_OBJECT
public:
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
