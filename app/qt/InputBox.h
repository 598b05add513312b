#pragma once
// The box the operator types the transmit text into. Every character it takes is reported as its
// Windows-1252 code before the box shows it: typed keys (Enter as 13, Backspace as 8) and pasted or
// dropped text alike, so what the box shows is what was queued. Ctrl+Z is reported as 26 and is not
// the box's undo. A character without a Windows-1252 code is refused: neither shown nor reported.
#include <QPlainTextEdit>

#include <cstdint>

namespace varda {

class InputBox final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit InputBox(QWidget* parent = nullptr);

signals:
    void keyCode(std::uint8_t code);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace varda
