#include "app/qt/ImageView.h"

#include <QMouseEvent>
#include <QPainter>

namespace varda {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are reported with and without a button held.
    setMouseTracking(true);
}

QImage& ImageView::image() {
    // The form gives the control its size after construction, so the picture follows it on first use.
    if (m_image.size() != size()) {
        QImage resized(size(), QImage::Format_RGB32);
        resized.fill(Qt::white);
        if (!m_image.isNull()) {
            QPainter painter(&resized);
            painter.drawImage(0, 0, m_image);
        }
        m_image = resized;
    }
    return m_image;
}

void ImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), image(), event->rect());
}

void ImageView::mousePressEvent(QMouseEvent* event) { emit pressed(event->position().toPoint()); }
void ImageView::mouseMoveEvent(QMouseEvent* event) { emit moved(event->position().toPoint()); }
void ImageView::mouseReleaseEvent(QMouseEvent* event) { emit released(event->position().toPoint()); }

}  // namespace varda
