#pragma once
// The drawing surface of an image control, on the control's picture. Lines follow the window's rule:
// the first pixel is drawn and the last is not, along the same Bresenham path the core's tests check
// (QPainter would paint both end points and choose its own pixels on diagonals). Drawing writes the
// picture's pixels directly and only tells the control that it changed; the control repaints when the
// screen is brought up to date.
#include <QFont>
#include <QHash>
#include <QImage>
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
    void fill(int x1, int y1, int x2, int y2, QRgb color);
    // One character in its cell, as the control's font writes it; drawn once per character and colours.
    const QImage& cellImage(QChar c, QRgb fontColor, QRgb cellColor);

    ImageView& m_view;
    Rgb m_pen{};
    int m_x = 0;
    int m_y = 0;
    QFont m_cellFont;
    QHash<quint64, QImage> m_cells;
};

}  // namespace varda
