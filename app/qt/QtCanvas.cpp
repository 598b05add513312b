/*
 * Draws on the image view's picture in two ways: lines and ellipses set single pixels through
 * plot(), rectangles and text go through QPainter. Each drawing fetches the picture anew, because
 * a resized control gets a new one and earlier pixel pointers would no longer fit. Each then asks
 * the view to repaint.
 */
#include "app/qt/QtCanvas.h"

#include <QPainter>

#include <cstdlib>

#include "app/qt/ImageView.h"
#include "app/qt/Windows1252.h"
#include "ground/EllipseRaster.h"
#include "ground/LineRaster.h"
#include "ground/TextCell.h"

namespace varda {

namespace {
QRgb toQRgb(Rgb c) { return qRgb(c.r, c.g, c.b); }
}  // namespace

int QtCanvas::width() const { return m_view.width(); }
int QtCanvas::height() const { return m_view.height(); }

// Clips every pixel, so shapes may run past the edges. The view's size serves as the bound because
// image() has just matched the picture to it.
void QtCanvas::plot(QRgb* bits, int stride, int x, int y, QRgb color) const {
    if (x < 0 || y < 0 || x >= m_view.width() || y >= m_view.height()) return;
    bits[y * stride + x] = color;
}

void QtCanvas::moveTo(int x, int y) {
    m_x = x;
    m_y = y;
}

void QtCanvas::lineTo(int x, int y) {
    QImage& image = m_view.image();
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    // Row length in pixels, at four bytes each, as plot() indexes whole pixels.
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    const QRgb color = toQRgb(m_pen);
    rasterLine(m_x, m_y, x, y, [&](int px, int py) { plot(bits, stride, px, py, color); });
    // The end becomes the next start, so a chained line draws the pixel this one left out.
    m_x = x;
    m_y = y;
    m_view.update();
}

void QtCanvas::rectangle(int x1, int y1, int x2, int y2, Rgb fill) {
    // Right and bottom are exclusive: (0, 0, 10, 5) covers 10 by 5 pixels with an 8 by 3 interior.
    // At two pixels or less either way, only pen colour shows.
    if (x2 <= x1 || y2 <= y1) return;
    QImage& image = m_view.image();
    QPainter painter(&image);
    painter.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), QColor(toQRgb(m_pen)));
    if (x2 - x1 > 2 && y2 - y1 > 2) painter.fillRect(QRect(x1 + 1, y1 + 1, x2 - x1 - 2, y2 - y1 - 2), QColor(toQRgb(fill)));
    m_view.update();
}

void QtCanvas::ellipse(int x1, int y1, int x2, int y2, Rgb fill) {
    QImage& image = m_view.image();
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    const QRgb pen = toQRgb(m_pen), inner = toQRgb(fill);
    rasterEllipse(x1, y1, x2, y2, [&](int x, int y, bool outline) { plot(bits, stride, x, y, outline ? pen : inner); });
    m_view.update();
}

void QtCanvas::text(int x, int y, std::string_view text, Rgb fontColor, Rgb cellColor) {
    QImage& image = m_view.image();
    QPainter painter(&image);
    const TextCells cells = textCells(x, y, text.size());
    // A QRect built from two points includes both, hence the minus one on the exclusive right and
    // bottom.
    painter.fillRect(QRect(QPoint(cells.left, cells.top), QPoint(cells.right - 1, cells.bottom - 1)), QColor(toQRgb(cellColor)));
    // Each character in its own cell, in whole pixels of the font colour, so the picture has only the
    // two colours and a wide glyph never leaves its cell.
    QFont font = m_view.font();
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(QColor(toQRgb(fontColor)));
    const QString characters = windows1252::toString(text);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QRect cell(cells.left + static_cast<int>(i) * kTextCellWidth, cells.top, kTextCellWidth, kTextCellHeight);
        painter.setClipRect(cell);
        // drawText takes the baseline, not the top of the cell.
        painter.drawText(cell.left(), cell.top() + kTextCellBaseline, characters.at(i));
    }
    m_view.update();
}

}  // namespace varda
