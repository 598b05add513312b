#include "app/qt/QtCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "app/qt/ImageView.h"
#include "app/qt/Windows1252.h"
#include "ground/LineRaster.h"
#include "ground/TextCell.h"

namespace varda {

namespace {
QRgb toQRgb(Rgb c) { return qRgb(c.r, c.g, c.b); }
}  // namespace

int QtCanvas::width() const { return m_view.width(); }
int QtCanvas::height() const { return m_view.height(); }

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
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    const QRgb color = toQRgb(m_pen);
    rasterLine(m_x, m_y, x, y, [&](int px, int py) { plot(bits, stride, px, py, color); });
    m_x = x;
    m_y = y;
    m_view.changed();
}

void QtCanvas::fill(int x1, int y1, int x2, int y2, QRgb color) {
    // Pixels written directly: a QPainter fill of a large area hands the work to threads of its own.
    QImage& image = m_view.image();
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, image.width());
    y2 = std::min(y2, image.height());
    for (int y = y1; y < y2; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(row + x1, row + std::max(x1, x2), color);
    }
}

void QtCanvas::rectangle(int x1, int y1, int x2, int y2, Rgb fill) {
    if (x2 <= x1 || y2 <= y1) return;
    this->fill(x1, y1, x2, y2, toQRgb(m_pen));
    if (x2 - x1 > 2 && y2 - y1 > 2) this->fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, toQRgb(fill));
    m_view.changed();
}

void QtCanvas::ellipse(int x1, int y1, int x2, int y2, Rgb fill) {
    if (x2 <= x1 || y2 <= y1) return;
    QImage& image = m_view.image();
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    // A pixel belongs to the ellipse inscribed in the box when its centre lies inside; it is outline
    // when one of its four neighbours does not.
    const double cx = (x1 + x2 - 1) / 2.0, cy = (y1 + y2 - 1) / 2.0;
    const double rx = (x2 - x1) / 2.0, ry = (y2 - y1) / 2.0;
    auto inside = [&](int x, int y) {
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    const QRgb pen = toQRgb(m_pen), inner = toQRgb(fill);
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            if (!inside(x, y)) continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            plot(bits, stride, x, y, edge ? pen : inner);
        }
    }
    m_view.changed();
}

const QImage& QtCanvas::cellImage(QChar c, QRgb fontColor, QRgb cellColor) {
    QFont font = m_view.font();
    font.setStyleStrategy(QFont::NoAntialias);
    if (font != m_cellFont) {
        m_cells.clear();
        m_cellFont = font;
    }
    const quint64 key = (quint64{c.unicode()} << 48) | (quint64{fontColor & 0xFFFFFFu} << 24) | (cellColor & 0xFFFFFFu);
    auto it = m_cells.find(key);
    if (it != m_cells.end()) return *it;
    // In whole pixels of the font colour, so the picture has only the two colours, and clipped to the
    // cell, so a wide glyph never leaves it.
    QImage cell(kTextCellWidth, kTextCellHeight, QImage::Format_RGB32);
    cell.fill(cellColor);
    QPainter painter(&cell);
    painter.setFont(font);
    painter.setPen(QColor(fontColor));
    painter.setClipRect(cell.rect());
    painter.drawText(0, kTextCellBaseline, c);
    painter.end();
    return *m_cells.insert(key, cell);
}

void QtCanvas::text(int x, int y, std::string_view text, Rgb fontColor, Rgb cellColor) {
    QImage& image = m_view.image();
    const TextCells cells = textCells(x, y, text.size());
    const QString characters = windows1252::toString(text);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QImage& cell = cellImage(characters.at(i), toQRgb(fontColor), toQRgb(cellColor));
        const int left = cells.left + static_cast<int>(i) * kTextCellWidth;
        // The cell's pixels, where they fall on the picture.
        const int from = std::max(0, -left), to = std::min(kTextCellWidth, image.width() - left);
        for (int row = std::max(0, -cells.top); row < kTextCellHeight && cells.top + row < image.height(); ++row) {
            if (from >= to) break;
            const auto* source = reinterpret_cast<const QRgb*>(cell.constScanLine(row));
            auto* target = reinterpret_cast<QRgb*>(image.scanLine(cells.top + row));
            std::copy(source + from, source + to, target + left + from);
        }
    }
    m_view.changed();
}

}  // namespace varda
