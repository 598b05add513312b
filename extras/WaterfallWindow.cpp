/*
 * Turns spectrum frames into rows of a scrolling picture. spectrumFrame() draws each row into a
 * waiting list and starts the pace timer; showPending() moves the list into the ring and either
 * scrolls the window or repaints it whole. Painting reads the ring in two pieces, from m_newest to
 * the bottom and then from the top, and lays the markers over it. The terminal state is held by
 * reference and read afresh for the view, scale and markers, so it must outlive the window.
 */
#include "extras/WaterfallWindow.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "display/Spectrum.h"

namespace varda {

namespace {

constexpr QRgb kTunedColor = qRgb(255, 0, 0);
constexpr QRgb kMemoryColor = qRgb(255, 255, 255);
constexpr int kTickLength = 4;
constexpr int kLabelTickLength = 7;

}  // namespace

WaterfallWindow::WaterfallWindow(const TerminalState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state), m_waterfall(state), m_wide(state.wideSpectrum), m_marks(marks()) {
    setObjectName(QStringLiteral("Waterfall"));
    setWindowTitle(QStringLiteral("Waterfall"));
    // The window paints all its pixels itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Closing the main window ends the program even while the waterfall is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setCursor(Qt::CrossCursor);
    setMinimumSize(160, kScaleHeight + 40);
    resize(640, kScaleHeight + 240);
    m_pace.setSingleShot(true);
    m_pace.setInterval(kPaceMs);
    connect(&m_pace, &QTimer::timeout, this, &WaterfallWindow::showPending);
}

WaterfallWindow::Marks WaterfallWindow::marks() const {
    return {m_state.wideSpectrum, m_state.roundedTunedFreq, m_state.rateScale, m_state.freqMemory};
}

QImage WaterfallWindow::rows() const {
    QImage out(m_rows.size(), m_rows.format());
    QPainter painter(&out);
    const int h = m_rows.height();
    // Unrolls the ring. With height 4 and m_newest 3, row 3 goes to the top and rows 0 to 2 follow
    // below it.
    painter.drawImage(QPoint(0, 0), m_rows, QRect(0, m_newest, m_rows.width(), h - m_newest));
    painter.drawImage(QPoint(0, h - m_newest), m_rows, QRect(0, 0, m_rows.width(), m_newest));
    return out;
}

void WaterfallWindow::startRows(QSize size) {
    // At least one pixel each way, so the ring height used as a divisor in showPending() is never
    // zero.
    QImage fresh(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    fresh.fill(Waterfall::levelColor(0, 0));
    // Rows of the same view keep their place, scaled to the new size.
    if (!m_rows.isNull() && m_wide == m_state.wideSpectrum) {
        QPainter painter(&fresh);
        // The unrolled picture is scaled, not the ring itself, so the newest and oldest rows are
        // not blended where they meet and m_newest can restart at 0.
        painter.drawImage(fresh.rect(), rows());
    }
    m_rows = fresh;
    m_newest = 0;
    m_wide = m_state.wideSpectrum;
    // Waiting rows were drawn for the old width or view, and copying them with the new width would
    // read them out of step.
    m_held.clear();
    m_heldRows = 0;
}

void WaterfallWindow::spectrumFrame() {
    if (!isVisible()) return;
    if (m_wide != m_state.wideSpectrum) {
        // Rows held from the other view would stand at the wrong frequencies, like the rows shown.
        startRows(m_rows.size());
        update();
    }
    // The row is drawn now, from the frame the state holds now.
    const auto width = static_cast<std::size_t>(m_rows.width());
    // Rows lie end to end in one vector. At width 640 the third row grows it from 1280 to 1920
    // entries and is written from entry 1280.
    m_held.resize(m_held.size() + width);
    m_waterfall.row(m_held.data() + m_held.size() - width, m_rows.width());
    ++m_heldRows;
    // A running timer is left alone; restarting it at each frame would put off the update for as
    // long as frames come faster than the pace.
    if (!m_pace.isActive()) m_pace.start();
}

void WaterfallWindow::showPending() {
    // The function can also be called directly, and a timeout still waiting would then have
    // nothing to do.
    m_pace.stop();
    if (m_heldRows == 0) return;
    const int height = m_rows.height();
    const auto width = static_cast<std::size_t>(m_rows.width());
    for (int i = 0; i < m_heldRows; ++i) {
        // The ring fills upwards: at height 240, m_newest goes from 0 to 239, then 238. Since the
        // oldest waiting row is copied first, the latest ends on top.
        m_newest = (m_newest + height - 1) % height;
        std::copy_n(m_held.data() + static_cast<std::size_t>(i) * width, width,
                    reinterpret_cast<std::uint32_t*>(m_rows.scanLine(m_newest)));
    }
    const int moved = m_heldRows;
    m_held.clear();
    m_heldRows = 0;
    // Scrolling would carry the old markers along, so a changed view, frequency, rate or memory
    // needs a full repaint.
    if (const Marks now = marks(); now != m_marks || moved >= height) {
        m_marks = now;
        update();  // the scale and the markers move, or nothing shown stays
        return;
    }
    // What the screen shows moves down as it is, and only the new top rows are painted. The memory
    // digits stay at the top, so they are painted again.
    scroll(0, moved, rowArea());
    for (int m = 1; m <= kMemoryCount; ++m) {
        // The area is lengthened by the distance moved to wipe out the shifted copy of the digit:
        // a box 15 high after 2 rows needs 17.
        if (const QRect digit = memoryDigit(m); !digit.isEmpty()) update(digit.adjusted(0, 0, 0, moved));
    }
}

void WaterfallWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    startRows(rowArea().size());
}

void WaterfallWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Scrolling touches the row area alone, so the text of the scale is usually not drawn again.
    if (event->rect().top() < kScaleHeight) paintScale(painter);
    const int top = kScaleHeight;
    const int h = m_rows.height();
    painter.drawImage(QPoint(0, top), m_rows, QRect(0, m_newest, m_rows.width(), h - m_newest));
    if (m_newest > 0) painter.drawImage(QPoint(0, top + h - m_newest), m_rows, QRect(0, 0, m_rows.width(), m_newest));
    paintMarkers(painter);
}

void WaterfallWindow::paintScale(QPainter& painter) {
    painter.fillRect(0, 0, width(), kScaleHeight, palette().window());
    painter.setPen(palette().windowText().color());
    const QFontMetrics metrics = painter.fontMetrics();
    for (const Waterfall::Tick& tick : m_waterfall.scale(width())) {
        const int length = tick.labelled ? kLabelTickLength : kTickLength;
        painter.drawLine(tick.pixel, kScaleHeight - length, tick.pixel, kScaleHeight - 1);
        if (!tick.labelled) continue;
        const QString label = QString::fromStdString(tick.label);
        const int labelWidth = metrics.horizontalAdvance(label);
        // Labels are centred on their tick but kept inside the window: 30 wide at pixel 5 would
        // start at -10 and starts at 0. The inner max keeps the upper bound from falling below 0,
        // which clamp does not allow.
        const int left = std::clamp(tick.pixel - labelWidth / 2, 0, std::max(0, width() - labelWidth));
        painter.drawText(left, kScaleHeight - kLabelTickLength - 2, label);
    }
}

QRect WaterfallWindow::memoryDigit(int m) const {
    // An empty memory is no frequency, so it has no mark here; the narrow view shows none.
    if (!m_state.wideSpectrum || m_state.freqMemory[static_cast<std::size_t>(m)] == 0) return {};
    const QFontMetrics metrics = fontMetrics();
    const QString digit = QString::number(m);
    return {memoryPixel(m) + 2, kScaleHeight + 1, metrics.horizontalAdvance(digit) + 1, metrics.height()};
}

int WaterfallWindow::memoryPixel(int m) const {
    // Converts a column of the spectrum image to a pixel at the present window width, so markers
    // follow a resize.
    return Waterfall::pixelOf(m_state.wideSpectrum, Spectrum::memoryColumn(m_state, m), width());
}

void WaterfallWindow::paintMarkers(QPainter& painter) {
    const QRect area = rowArea();
    painter.setPen(QColor(kMemoryColor));
    for (int m = 1; m <= kMemoryCount; ++m) {
        const QRect digit = memoryDigit(m);
        if (digit.isEmpty()) continue;
        const int x = memoryPixel(m);
        painter.drawLine(x, area.top(), x, area.bottom());
        painter.drawText(digit, Qt::AlignLeft | Qt::AlignTop, QString::number(m));
    }
    // Drawn after the memories, so the tuned line stays visible where it falls on one of them.
    painter.setPen(QColor(kTunedColor));
    const int x = Waterfall::pixelOf(m_state.wideSpectrum, Spectrum::carrierColumn(m_state), width());
    painter.drawLine(x, area.top(), x, area.bottom());
}

void WaterfallWindow::mousePressEvent(QMouseEvent*) { emit pressed(); }

void WaterfallWindow::mouseReleaseEvent(QMouseEvent* event) {
    // The pixel is converted back to an image column, so receivers need not know the window's
    // width.
    emit released(Waterfall::columnAt(m_state.wideSpectrum, event->position().toPoint().x(), width()));
}

}  // namespace varda
