#pragma once
// The box the operator types the transmit text into. Every character it takes is handed on as its
// Windows-1252 code before the box shows it: typed keys and pasted or dropped text alike, so what the box
// shows is what was queued. A typed key shows whether or not the ring had room for it; pasted or dropped
// text shows only as far as its codes were taken. Text dragged within the box is moved, not new, and
// hands on nothing. A character without a Windows-1252 code is refused: neither shown nor handed on.
//
// Keys report the codes the operator's keyboard types: Ctrl+A .. Ctrl+Z give 1 .. 26 (Ctrl+Shift alike),
// Ctrl+[ \ ] give 27 .. 29, Esc 27, Backspace 8, Ctrl+Backspace 127, Tab 9, Enter 13 and Ctrl+Enter 10.
// The box acts on 8 (it deletes), 9 (a tab, and the focus stays), 10 and 13 (a new line) and shows no
// other control code; Ctrl+Z is not the box's undo. Copy, cut and paste (Ctrl+C, Ctrl+X, Ctrl+V) edit and
// report nothing of their own, and Alt+letter is left to the window's accelerators.
#include <QPlainTextEdit>

#include <cstdint>
#include <functional>

namespace varda {

class InputBox final : public QPlainTextEdit {
    Q_OBJECT
public:
    // Takes one character code; false when it was refused (the transmit ring had no room for it).
    using CodeTaker = std::function<bool(std::uint8_t code)>;

    explicit InputBox(QWidget* parent = nullptr);

    // Where the codes go. Without a taker every code counts as taken.
    void setCodeTaker(CodeTaker taker) { m_take = std::move(taker); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool take(std::uint8_t code) { return !m_take || m_take(code); }

    CodeTaker m_take;
    bool m_movingWithin = false;
};

}  // namespace varda
