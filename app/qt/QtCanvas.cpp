#include "app/qt/QtCanvas.h"

#include <QPainter>

#include <cstdlib>

#include "app/qt/ImageView.h"
#include "app/qt/Windows1252.h"
#include "ground/EllipseRaster.h"
#include "ground/LineRaster.h"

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
    m_view.update();
}

void QtCanvas::rectangle(int x1, int y1, int x2, int y2, Rgb fill) {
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

void QtCanvas::text(int x, int y, std::string_view text) {
    QImage& image = m_view.image();
    QPainter painter(&image);
    painter.setFont(m_view.font());
    painter.setPen(QColor(toQRgb(m_pen)));
    const QFontMetrics metrics(m_view.font());
    painter.drawText(x, y + metrics.ascent(), windows1252::toString(text));
    m_view.update();
}

}  // namespace varda
