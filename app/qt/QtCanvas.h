#pragma once
// The drawing surface of an image control, on the control's picture. Lines follow the window's rule:
// the first pixel is drawn and the last is not, along the same Bresenham path the core's tests check
// (QPainter would paint both end points and choose its own pixels on diagonals); ellipses likewise
// take the core's pixels rather than QPainter's. Every drawing schedules a repaint of the control;
// Qt folds the repaints of one event into one.
#include <QRgb>

#include "ground/Canvas.h"

namespace varda {

class ImageView;

class QtCanvas final : public Canvas {
public:
    explicit QtCanvas(ImageView& view) : m_view(view) {}

    int width() const override;
    int height() const override;
    void setPenColor(Rgb color) override { m_pen = color; }
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(int x1, int y1, int x2, int y2, Rgb fill) override;
    void ellipse(int x1, int y1, int x2, int y2, Rgb fill) override;
    void text(int x, int y, std::string_view text, Rgb fontColor, Rgb cellColor) override;

private:
    void plot(QRgb* bits, int stride, int x, int y, QRgb color) const;

    ImageView& m_view;
    Rgb m_pen{};
    int m_x = 0;
    int m_y = 0;
};

}  // namespace varda
