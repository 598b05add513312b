#pragma once
// An image control: shows a picture of its own size, white until drawn on, and reports the mouse in
// the picture's pixels. After a press the moves and the release keep coming until the button is let
// go, also from outside the picture (x negative or beyond the width).
#include <QImage>
#include <QPoint>
#include <QWidget>

namespace varda {

class ImageView final : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    // The picture, sized to the control; drawing on it shows at the next repaint.
    QImage& image();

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
    QImage m_image;
};

}  // namespace varda
