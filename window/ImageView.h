#pragma once
// An image control: shows a picture of its own size, white until drawn on, and reports the mouse in
// the picture's pixels. After a press the moves and the release keep coming until the button is let
// go, also from outside the picture (x negative or beyond the width).
//
// Drawing on the picture does not repaint the control at once. When the screen is brought up to date
// (showChanges), the picture is compared with what was last shown and only the pixels that differ are
// repainted, leaving out what the opaque middle of a control lying on top hides anyway: a spectrum
// frame redraws the whole picture, but from one frame to the next only the trace moves, and the edits
// over it need no repaint for a trace that passes beneath them.
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QLineEdit;

namespace varda {

class ImageView final : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    // The picture, sized to the control, with every drawing noted on it done.
    QImage& image();
    // The picture as it stands, for the drawing that writes it.
    QImage& surface();
    // Says that the picture has drawing noted on it; `drawNoted` will do it when the picture is looked at.
    void changed();
    void setDrawNoted(std::function<void()> drawNoted) { m_drawNoted = std::move(drawNoted); }
    // Says which pixels drawing has written since the picture was last shown: a span of a row, or the
    // whole picture. Only written pixels can differ from what was shown, so only they are compared.
    void wrote(int y, int left, int right);
    void wroteAll() { m_wroteAll = true; }
    // Repaints the pixels that differ from what was last shown.
    void showChanges();
    // Told when the picture is first drawn on after it was last shown.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

signals:
    void pressed(QPoint position);
    void moved(QPoint position);
    void released(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The pixels that differ from what was shown; they count as shown from now on.
    QRegion takeChangedRegion();
    QRegion hiddenByControlsOnTop();

    QImage m_image;
    // The picture as it was when its changes were last handed to the screen.
    QImage m_shown;
    bool m_changed = false;
    // The pixels written since the picture was last shown: each row's span from left to right, and
    // whether the whole picture may have been written.
    std::vector<std::pair<int, int>> m_written;
    bool m_wroteAll = true;
    QList<QPointer<QLineEdit>> m_editsOnTop;
    bool m_editsOnTopFound = false;
    std::function<void()> m_onChange;
    std::function<void()> m_drawNoted;
};

}  // namespace varda
