#include "app/qt/QtCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/qt/ImageView.h"
#include "app/qt/Windows1252.h"
#include "ground/EllipseRaster.h"
#include "ground/LineRaster.h"
#include "ground/TextCell.h"

namespace varda {

namespace {
QRgb toQRgb(Rgb c) { return qRgb(c.r, c.g, c.b); }
}  // namespace

QtCanvas::QtCanvas(ImageView& view) : m_view(view) {
    m_view.setDrawNoted([this] { drawNoted(); });
}

QtCanvas::~QtCanvas() { m_view.setDrawNoted({}); }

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

void QtCanvas::note(Step step) {
    if (m_noted.empty()) m_view.changed();
    m_noted.push_back(std::move(step));
}

void QtCanvas::lineTo(int x, int y) {
    note({Step::Kind::Line, m_x, m_y, x, y, toQRgb(m_pen), 0, {}});
    m_x = x;
    m_y = y;
}

void QtCanvas::rectangle(int x1, int y1, int x2, int y2, Rgb fill) {
    if (x2 <= x1 || y2 <= y1) return;
    // The whole picture painted over: what was noted before cannot show.
    if (x1 <= 0 && y1 <= 0 && x2 >= width() && y2 >= height()) m_noted.clear();
    note({Step::Kind::Rectangle, x1, y1, x2, y2, toQRgb(m_pen), toQRgb(fill), {}});
}

void QtCanvas::ellipse(int x1, int y1, int x2, int y2, Rgb fill) {
    note({Step::Kind::Ellipse, x1, y1, x2, y2, toQRgb(m_pen), toQRgb(fill), {}});
}

void QtCanvas::text(int x, int y, std::string_view text, Rgb fontColor, Rgb cellColor) {
    note({Step::Kind::Text, x, y, 0, 0, toQRgb(fontColor), toQRgb(cellColor), std::string(text)});
}

void QtCanvas::drawNoted() {
    // Taken first: drawing looks the picture up, and looking it up draws what is noted.
    const std::vector<Step> steps = std::exchange(m_noted, {});
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::Line: drawLine(step); break;
        case Step::Kind::Rectangle: drawRectangle(step); break;
        case Step::Kind::Ellipse: drawEllipse(step); break;
        case Step::Kind::Text: drawText(step); break;
        }
    }
}

void QtCanvas::drawLine(const Step& step) {
    QImage& image = m_view.surface();
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    rasterLine(step.x1, step.y1, step.x2, step.y2, [&](int px, int py) { plot(bits, stride, px, py, step.pen); });
}

void QtCanvas::fill(int x1, int y1, int x2, int y2, QRgb color) {
    // Pixels written directly: a QPainter fill of a large area hands the work to threads of its own.
    QImage& image = m_view.surface();
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, image.width());
    y2 = std::min(y2, image.height());
    for (int y = y1; y < y2; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(row + x1, row + std::max(x1, x2), color);
    }
}

void QtCanvas::drawRectangle(const Step& step) {
    fill(step.x1, step.y1, step.x2, step.y2, step.pen);
    if (step.x2 - step.x1 > 2 && step.y2 - step.y1 > 2) fill(step.x1 + 1, step.y1 + 1, step.x2 - 1, step.y2 - 1, step.fill);
}

void QtCanvas::drawEllipse(const Step& step) {
    QImage& image = m_view.surface();
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    rasterEllipse(step.x1, step.y1, step.x2, step.y2,
                  [&](int x, int y, bool outline) { plot(bits, stride, x, y, outline ? step.pen : step.fill); });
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

void QtCanvas::drawText(const Step& step) {
    QImage& image = m_view.surface();
    const TextCells cells = textCells(step.x1, step.y1, step.text.size());
    const QString characters = windows1252::toString(step.text);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QImage& cell = cellImage(characters.at(i), step.pen, step.fill);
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
}

}  // namespace varda
