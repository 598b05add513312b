#include "window/UpDown.h"

#include <QToolButton>

#include <algorithm>

namespace varda {

UpDown::UpDown(QWidget* parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    for (QToolButton* arrow : {m_up, m_down}) {
        // An arrow held down keeps stepping, as the operator expects of such a control.
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { step(true); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(false); });
    placeArrows();
}

void UpDown::setOrientation(Qt::Orientation orientation) {
    m_orientation = orientation;
    placeArrows();
}

void UpDown::setMinimum(int minimum) {
    m_minimum = minimum;
    m_position = std::max(m_position, m_minimum);
}

void UpDown::setMaximum(int maximum) {
    m_maximum = maximum;
    m_position = std::min(m_position, m_maximum);
}

void UpDown::setPosition(int position) { m_position = position; }

void UpDown::step(bool up) {
    // An arrow at (or beyond) its end of the range moves nothing; otherwise it takes one step, stopping
    // at that end. A position outside the range, as a settings file may give, is left one step at a time.
    if (up ? m_position >= m_maximum : m_position <= m_minimum) return;
    m_position = up ? std::min(m_position + m_step, m_maximum) : std::max(m_position - m_step, m_minimum);
    emit clicked(up);
}

void UpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeArrows();
}

void UpDown::placeArrows() {
    const int w = width(), h = height();
    if (m_orientation == Qt::Vertical) {
        m_up->setArrowType(Qt::UpArrow);
        m_down->setArrowType(Qt::DownArrow);
        m_up->setGeometry(0, 0, w, h / 2);
        m_down->setGeometry(0, h / 2, w, h - h / 2);
    } else {
        m_down->setArrowType(Qt::LeftArrow);
        m_up->setArrowType(Qt::RightArrow);
        m_down->setGeometry(0, 0, w / 2, h);
        m_up->setGeometry(w / 2, 0, w - w / 2, h);
    }
}

}  // namespace varda
