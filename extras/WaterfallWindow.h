#pragma once
// The waterfall: a window of its own beside the main window, resizable, showing one row per spectrum
// frame with the newest on top, the frequency scale of the current view above the rows, and markers at
// the tuned frequency and (wide view) at the recorded memories. A click on it is a click on the spectrum
// image at the same frequency: the window reports the press and the image column of the release, and
// the caller runs the image's own handlers with them.
//
// The rows live in a picture the size of the row area, used as a ring: a frame draws its row at once and
// holds it; at the window's own pace (kPaceMs) the rows held go into the ring, what the window shows
// moves down by as many rows and only the new ones are painted. Every frame is a row, but the screen is
// brought up to date a few times a second, not at the frame rate: each update sends the whole moved
// picture to the display, which is what costs. A change of view starts the rows afresh (old rows would
// stand at the wrong frequencies); a resize scales them once.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <tuple>
#include <vector>

#include "display/Waterfall.h"
#include "ground/TerminalWatcher.h"

namespace varda {

class WaterfallWindow final : public QWidget, public TerminalWatcher {
    Q_OBJECT
public:
    static constexpr int kScaleHeight = 22;
    // How often the rows held reach the screen, at most: about two frames of the board at full rate.
    static constexpr int kPaceMs = 100;

    explicit WaterfallWindow(const TerminalState& state, QWidget* parent = nullptr);

    // The rows as shown, newest on top (for tests and pictures).
    QImage rows() const;
    QRect rowArea() const { return {0, kScaleHeight, width(), height() - kScaleHeight}; }

    // Adds the frame's row while the window is shown; it reaches the screen at the window's pace.
    void spectrumFrame() override;
    // Brings the rows held onto the screen now.
    void showPending();

signals:
    void pressed();
    // The spectrum image's column under the pointer at the release.
    void released(int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What the scale and markers are drawn from; when it changes, they are drawn again.
    using Marks = std::tuple<bool, std::int32_t, double, std::array<std::int32_t, kMemoryCount + 1>>;

    Marks marks() const;
    void startRows(QSize size);
    void paintScale(QPainter& painter);
    void paintMarkers(QPainter& painter);
    // Where memory m's line and digit are; the digit's box is empty for no mark.
    int memoryPixel(int m) const;
    QRect memoryDigit(int m) const;

    const TerminalState& m_state;
    Waterfall m_waterfall;
    QImage m_rows;
    std::vector<std::uint32_t> m_held;  // rows drawn since the screen was last brought up to date, oldest first
    int m_heldRows = 0;
    QTimer m_pace;
    int m_newest = 0;  // the ring's row that shows on top
    bool m_wide = true;
    Marks m_marks;
};

}  // namespace varda
