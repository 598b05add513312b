#pragma once
// The drawing surface of an image control, on the control's picture. Lines follow the window's rule:
// the first pixel is drawn and the last is not, along the same Bresenham path the core's tests check
// (QPainter would paint both end points and choose its own pixels on diagonals); ellipses likewise
// take the core's pixels rather than QPainter's.
// A drawing is noted, not carried out: the pixels are written when the picture is next looked at (a
// screen update, a paint, a test), so a receive event answers the polls in it without first writing
// the pixels of a spectrum frame that ended before them. Nothing on the surface can be read back, so
// the picture is the same as if each step had been drawn at once; a step that covers the whole
// picture makes the steps noted before it moot.
// A spectrum frame paints the whole picture over and then mostly the same grid: when the steps drawn
// start the same way as the last frame's, on a picture holding that frame, only the pixels beneath
// the steps that differ between the two frames can change, and only they are drawn again.
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRgb>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ground/Canvas.h"

namespace varda {

class ImageView;

class QtCanvas final : public Canvas {
public:
    explicit QtCanvas(ImageView& view);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    int width() const override;
    int height() const override;
    void setPenColor(Rgb color) override { m_pen = color; }
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(int x1, int y1, int x2, int y2, Rgb fill) override;
    void ellipse(int x1, int y1, int x2, int y2, Rgb fill) override;
    void text(int x, int y, std::string_view text, Rgb fontColor, Rgb cellColor) override;

    // Writes the pixels of every step noted so far.
    void drawNoted();

private:
    struct Step {
        enum class Kind { Line, Rectangle, Ellipse, Text } kind;
        int x1, y1, x2, y2;
        QRgb pen, fill;
        std::string text;
        friend bool operator==(const Step&, const Step&) = default;
    };
    // Per row of the picture, the columns from..to (excluded) that are drawn; an empty span draws nothing.
    using Spans = std::vector<std::pair<int, int>>;
    bool coversPicture(const Step& step) const;
    void markFootprint(const Step& step, Spans& spans) const;
    // The spans that differ between the last frame and `steps`, or nothing when all must be drawn.
    std::optional<Spans> changedSpans(const std::vector<Step>& steps);
    void draw(const Step& step);
    void note(Step step);
    void drawLine(const Step& step);
    void drawRectangle(const Step& step);
    void drawEllipse(const Step& step);
    void drawText(const Step& step);
    void plot(QRgb* bits, int stride, int x, int y, QRgb color) const;
    void fill(int x1, int y1, int x2, int y2, QRgb color);
    // One character in its cell, as the control's font writes it; drawn once per character and colours.
    const QImage& cellImage(QChar c, QRgb fontColor, QRgb cellColor);

    ImageView& m_view;
    Rgb m_pen{};
    int m_x = 0;
    int m_y = 0;
    std::vector<Step> m_noted;
    // The steps of the last frame drawn whole onto the picture, while the picture holds just them.
    std::vector<Step> m_lastFrame;
    QSize m_lastFrameSize;
    QFont m_lastFrameFont;
    // While a frame is drawn in part: the spans drawn.
    const Spans* m_clip = nullptr;
    QFont m_cellFont;
    QHash<quint64, QImage> m_cells;
};

}  // namespace varda
