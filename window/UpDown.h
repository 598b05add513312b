#pragma once
// A pair of arrow buttons that moves a position between a minimum and a maximum, without wrapping.
// `clicked` reports which arrow was used, and only when that click moved the position: an arrow at its
// end of the range does nothing. Setting the position from code reports nothing and keeps the value as
// given, also outside the range.
#include <QWidget>

class QToolButton;

namespace varda {

class UpDown final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int position READ position WRITE setPosition)

public:
    explicit UpDown(QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation orientation);
    int minimum() const { return m_minimum; }
    void setMinimum(int minimum);
    int maximum() const { return m_maximum; }
    void setMaximum(int maximum);
    int singleStep() const { return m_step; }
    void setSingleStep(int step) { m_step = step; }
    int position() const { return m_position; }
    void setPosition(int position);

    // The arrow that raises the position (up, or right when horizontal) and the one that lowers it.
    QToolButton* upArrow() const { return m_up; }
    QToolButton* downArrow() const { return m_down; }

signals:
    void clicked(bool up);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(bool up);
    void placeArrows();

    QToolButton* m_up;
    QToolButton* m_down;
    Qt::Orientation m_orientation = Qt::Vertical;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_step = 1;
    int m_position = 0;
};

}  // namespace varda
