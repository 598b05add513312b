#include "window/ImageView.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace varda {

namespace {

// A line edit paints every pixel of its rectangle but a few at its rounded corners, in any state
// (focus draws its frame within the border); this far inside its edge nothing beneath it shows.
constexpr int kEditOpaqueInset = 3;

}  // namespace

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are reported with and without a button held.
    setMouseTracking(true);
}

QImage& ImageView::image() {
    if (m_drawNoted) m_drawNoted();
    return surface();
}

QImage& ImageView::surface() {
    // The form gives the control its size after construction, so the picture follows it on first use.
    if (m_image.size() != size()) {
        QImage resized(size(), QImage::Format_RGB32);
        resized.fill(Qt::white);
        if (!m_image.isNull()) {
            QPainter painter(&resized);
            painter.drawImage(0, 0, m_image);
        }
        m_image = resized;
        // A new size is shown whole.
        m_shown = QImage();
        update();
    }
    return m_image;
}

void ImageView::changed() {
    if (m_changed) return;
    m_changed = true;
    if (m_onChange) m_onChange();
}

void ImageView::wrote(int y, int left, int right) {
    if (m_written.size() != static_cast<std::size_t>(m_image.height())) {
        m_written.assign(static_cast<std::size_t>(m_image.height()), {m_image.width(), 0});
    }
    auto& [from, to] = m_written[static_cast<std::size_t>(y)];
    from = std::min(from, left);
    to = std::max(to, right);
}

QRegion ImageView::takeChangedRegion() {
    const bool all = std::exchange(m_wroteAll, false) || m_written.size() != static_cast<std::size_t>(m_image.height());
    std::vector<std::pair<int, int>> written = std::exchange(m_written, {});
    if (m_shown.size() != m_image.size()) {
        m_shown = m_image.copy();
        return QRegion(m_image.rect());
    }
    // One rectangle per row, from its first to its last changed pixel; rows come in order, so the list
    // is already the banded form a region keeps.
    std::vector<QRect> rows;
    const int width = m_image.width();
    for (int y = 0; y < m_image.height(); ++y) {
        const auto [from, to] = all ? std::pair{0, width} : written[static_cast<std::size_t>(y)];
        if (from >= to) continue;
        const auto* now = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
        auto* was = reinterpret_cast<QRgb*>(m_shown.scanLine(y));
        if (std::memcmp(now + from, was + from, static_cast<std::size_t>(to - from) * sizeof(QRgb)) == 0) continue;
        int left = from;
        while (now[left] == was[left]) ++left;
        int right = to - 1;
        while (now[right] == was[right]) --right;
        rows.emplace_back(left, y, right - left + 1, 1);
        std::memcpy(was + left, now + left, static_cast<std::size_t>(right - left + 1) * sizeof(QRgb));
    }
    QRegion region;
    region.setRects(rows.data(), static_cast<int>(rows.size()));
    return region;
}

QRegion ImageView::hiddenByControlsOnTop() {
    const QWidget* parent = parentWidget();
    if (!parent) return {};
    if (!m_editsOnTopFound) {
        // Siblings later in the parent's list lie on top of this control; the window's controls stay.
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
            if (auto* edit = qobject_cast<QLineEdit*>(siblings[i])) m_editsOnTop.append(edit);
        }
        m_editsOnTopFound = true;
    }
    QRegion hidden;
    for (const QPointer<QLineEdit>& edit : m_editsOnTop) {
        if (!edit || !edit->isVisible()) continue;
        const QRect inside = edit->geometry().adjusted(kEditOpaqueInset, kEditOpaqueInset, -kEditOpaqueInset, -kEditOpaqueInset);
        hidden += inside.translated(-pos());
    }
    return hidden;
}

void ImageView::showChanges() {
    if (!m_changed) return;
    m_changed = false;
    image();
    const QRegion region = takeChangedRegion() - hiddenByControlsOnTop();
    if (!region.isEmpty()) update(region);
}

void ImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Rectangle by rectangle: only what changed is copied, and no copy is large enough for the
    // painter to share it out among threads.
    const QImage& picture = image();
    for (const QRect& rect : event->region()) painter.drawImage(rect, picture, rect);
}

void ImageView::mousePressEvent(QMouseEvent* event) { emit pressed(event->position().toPoint()); }
void ImageView::mouseMoveEvent(QMouseEvent* event) { emit moved(event->position().toPoint()); }
void ImageView::mouseReleaseEvent(QMouseEvent* event) { emit released(event->position().toPoint()); }

}  // namespace varda
