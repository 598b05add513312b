/*
 * Queues drawing calls as steps and later writes them as pixels into the picture of an ImageView.
 * The view calls drawNoted when its picture is looked at; that compares the queued steps with the
 * last frame's and works out, row by row, which columns may differ. Those spans go to the view, so
 * it compares only them, and serve through m_clip as a limit on the pixel writers. Code that runs
 * while drawing takes the picture from surface(), because image() would call back into drawNoted.
 */
#include "window/QtCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ground/EllipseRaster.h"
#include "ground/LineRaster.h"
#include "ground/TextCell.h"
#include "window/ImageView.h"
#include "window/Windows1252.h"

namespace varda {

namespace {
// qRgb sets alpha to 255, so equal colours match in all four bytes, as the view's memcmp of rows
// needs.
QRgb toQRgb(Rgb c) { return qRgb(c.r, c.g, c.b); }
}  // namespace

QtCanvas::QtCanvas(ImageView& view) : m_view(view) {
    m_view.setDrawNoted([this] { drawNoted(); });
}

// The callback holds this canvas, so it is taken back before the canvas goes. The view must still
// exist here.
QtCanvas::~QtCanvas() { m_view.setDrawNoted({}); }

// Read from the control, so asking for the size draws nothing that is noted.
int QtCanvas::width() const { return m_view.width(); }
int QtCanvas::height() const { return m_view.height(); }

// The stride counts pixels, not bytes. The bounds test comes first because y then indexes m_clip,
// which has one entry per picture row.
void QtCanvas::plot(QRgb* bits, int stride, int x, int y, QRgb color) const {
    if (x < 0 || y < 0 || x >= m_view.width() || y >= m_view.height()) return;
    if (m_clip) {
        const auto [from, to] = (*m_clip)[static_cast<std::size_t>(y)];
        if (x < from || x >= to) return;
    }
    bits[y * stride + x] = color;
}

void QtCanvas::moveTo(int x, int y) {
    m_x = x;
    m_y = y;
}

void QtCanvas::note(Step step) {
    // Only a step noted on an empty list tells the view; those after it are drawn by the same look
    // at the picture.
    if (m_noted.empty()) m_view.changed();
    m_noted.push_back(std::move(step));
}

void QtCanvas::lineTo(int x, int y) {
    // The pen colour is copied into the step, so a later setPenColor leaves noted lines alone. The
    // end becomes the next start: from 0,0 to 5,0 and on to 5,5, the pixel at 5,0 comes from the
    // second line.
    note({Step::Kind::Line, m_x, m_y, x, y, toQRgb(m_pen), 0, {}});
    m_x = x;
    m_y = y;
}

void QtCanvas::rectangle(int x1, int y1, int x2, int y2, Rgb fill) {
    // An empty or reversed rectangle leaves before it could clear the noted steps.
    if (x2 <= x1 || y2 <= y1) return;
    // The whole picture painted over: what was noted before cannot show.
    if (x1 <= 0 && y1 <= 0 && x2 >= width() && y2 >= height()) m_noted.clear();
    note({Step::Kind::Rectangle, x1, y1, x2, y2, toQRgb(m_pen), toQRgb(fill), {}});
}

void QtCanvas::ellipse(int x1, int y1, int x2, int y2, Rgb fill) {
    note({Step::Kind::Ellipse, x1, y1, x2, y2, toQRgb(m_pen), toQRgb(fill), {}});
}

void QtCanvas::text(int x, int y, std::string_view text, Rgb fontColor, Rgb cellColor) {
    // The characters are copied, since the caller's view of them need not last until the step is
    // drawn.
    note({Step::Kind::Text, x, y, 0, 0, toQRgb(fontColor), toQRgb(cellColor), std::string(text)});
}

bool QtCanvas::coversPicture(const Step& step) const {
    const QImage& image = m_view.surface();
    return step.kind == Step::Kind::Rectangle && step.x1 <= 0 && step.y1 <= 0 && step.x2 >= image.width() &&
           step.y2 >= image.height();
}

// Spans may be too wide but not too narrow, or old pixels would stay. A row keeps one span, so
// marks 10..20 and 300..310 give 10..310; the gap is simply drawn again.
void QtCanvas::markFootprint(const Step& step, Spans& spans) const {
    const int width = m_view.surface().width();
    const int height = static_cast<int>(spans.size());
    auto mark = [&](int y, int from, int to) {
        from = std::max(from, 0);
        to = std::min(to, width);
        // A mark left of the picture, such as -8..-3, has become 0..-3 and must be dropped, or it
        // would pull the row's span to start at 0.
        if (y < 0 || y >= height || from >= to) return;
        auto& span = spans[static_cast<std::size_t>(y)];
        span.first = std::min(span.first, from);
        span.second = std::max(span.second, to);
    };
    auto markBox = [&](int x1, int y1, int x2, int y2) {
        for (int y = std::max(y1, 0); y < std::min(y2, height); ++y) mark(y, x1, x2);
    };
    switch (step.kind) {
    case Step::Kind::Line: rasterLine(step.x1, step.y1, step.x2, step.y2, [&](int x, int y) { mark(y, x, x + 1); }); break;
    case Step::Kind::Rectangle: markBox(step.x1, step.y1, step.x2, step.y2); break;
    // The outline may reach the far edges.
    case Step::Kind::Ellipse: markBox(step.x1, step.y1, step.x2 + 1, step.y2 + 1); break;
    case Step::Kind::Text: {
        const TextCells cells = textCells(step.x1, step.y1, step.text.size());
        markBox(cells.left, cells.top, cells.right, cells.bottom);
        break;
    }
    }
}

// The steps must not be empty, since front() is read. The font is compared separately because a
// text step does not carry it, though its pixels depend on it.
std::optional<QtCanvas::Spans> QtCanvas::changedSpans(const std::vector<Step>& steps) {
    const QImage& image = m_view.surface();
    const QFont font = m_view.font();
    const bool sameStart = !m_lastFrame.empty() && m_lastFrameSize == image.size() && m_lastFrameFont == font &&
                           m_lastFrame.front() == steps.front();
    // The last frame is forgotten here and kept again only by drawNoted. After steps that do not
    // start by covering the picture it stays empty, so the next frame is drawn whole.
    const std::vector<Step> last = std::exchange(m_lastFrame, {});
    m_lastFrameSize = image.size();
    m_lastFrameFont = font;
    if (!sameStart || !coversPicture(steps.front())) return std::nullopt;
    // A pixel that no differing step touches is touched by the same steps in the same order in both
    // frames, so it already holds the new frame's colour.
    Spans spans(static_cast<std::size_t>(image.height()), {image.width(), 0});
    // Steps are paired by position. A B C against A X C marks only B and X; an inserted step
    // shifts those after it, which widens the spans but keeps the pixels right.
    for (std::size_t i = 0; i < std::max(last.size(), steps.size()); ++i) {
        const bool inLast = i < last.size(), inNew = i < steps.size();
        if (inLast && inNew && last[i] == steps[i]) continue;
        if (inLast) markFootprint(last[i], spans);
        if (inNew) markFootprint(steps[i], spans);
    }
    return spans;
}

void QtCanvas::drawNoted() {
    // Taken first: drawing looks the picture up, and looking it up draws what is noted.
    std::vector<Step> steps = std::exchange(m_noted, {});
    if (steps.empty()) return;
    const std::optional<Spans> spans = changedSpans(steps);
    if (spans) {
        for (std::size_t y = 0; y < spans->size(); ++y) {
            const auto [from, to] = (*spans)[y];
            if (from < to) m_view.wrote(static_cast<int>(y), from, to);
        }
        // Points into the local spans, so it has to be reset before this method returns.
        m_clip = &*spans;
    } else {
        m_view.wroteAll();
    }
    // Unchanged steps are drawn too, as they may lie over or under a changed one within the spans.
    for (const Step& step : steps) draw(step);
    m_clip = nullptr;
    if (coversPicture(steps.front())) m_lastFrame = std::move(steps);
}

void QtCanvas::draw(const Step& step) {
    switch (step.kind) {
    case Step::Kind::Line: drawLine(step); break;
    case Step::Kind::Rectangle: drawRectangle(step); break;
    case Step::Kind::Ellipse: drawEllipse(step); break;
    case Step::Kind::Text: drawText(step); break;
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
    // Clamping keeps y valid for both the picture and m_clip.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, image.width());
    y2 = std::min(y2, image.height());
    for (int y = y1; y < y2; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        int from = x1, to = x2;
        if (m_clip) {
            from = std::max(from, (*m_clip)[static_cast<std::size_t>(y)].first);
            to = std::min(to, (*m_clip)[static_cast<std::size_t>(y)].second);
        }
        // An untouched row has the span width..0, which must not reach std::fill as a reversed
        // range.
        if (from < to) std::fill(row + from, row + to, color);
    }
}

void QtCanvas::drawRectangle(const Step& step) {
    // The whole box gets the pen colour, then the inside is painted over, leaving a border of one
    // pixel. From 0,0 to 4,4 the inside is 2 by 2; a side of 2 or less is all border.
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

// The reference points into the hash, so use it before the next call, which may insert or clear.
const QImage& QtCanvas::cellImage(QChar c, QRgb fontColor, QRgb cellColor) {
    QFont font = m_view.font();
    font.setStyleStrategy(QFont::NoAntialias);
    if (font != m_cellFont) {
        m_cells.clear();
        m_cellFont = font;
    }
    // Character, font colour and cell colour take 16, 24 and 24 bits: A in red on white gives
    // 0x0041FF0000FFFFFF.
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
        for (int row = std::max(0, -cells.top); row < kTextCellHeight && cells.top + row < image.height(); ++row) {
            int from = std::max(0, -left), to = std::min(kTextCellWidth, image.width() - left);
            if (m_clip) {
                const auto [clipFrom, clipTo] = (*m_clip)[static_cast<std::size_t>(cells.top + row)];
                // The clip is in picture columns and from and to are in cell columns: a clip
                // starting at 100 on a cell at 96 starts at column 4.
                from = std::max(from, clipFrom - left);
                to = std::min(to, clipTo - left);
            }
            if (from >= to) continue;
            const auto* source = reinterpret_cast<const QRgb*>(cell.constScanLine(row));
            auto* target = reinterpret_cast<QRgb*>(image.scanLine(cells.top + row));
            std::copy(source + from, source + to, target + left + from);
        }
    }
}

}  // namespace varda
