/*
 * Records what the core does to its window, serial line and files, so that tests can inspect it
 * afterwards. PixelCanvas paints into a grid of colours, and its drawing calls send their pixels
 * through plot(). LineLog turns the shared record of bytes and pauses into forms a test can
 * compare. FakeForm starts each instance from one kept copy of the form file's controls and
 * applies the exclusion groups found there.
 */
#include "tests/support/Fakes.h"

#include "ground/EllipseRaster.h"
#include "ground/LineRaster.h"
#include "ground/TextCell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace varda::test {

// ---- PixelCanvas -------------------------------------------------------------------------------

PixelCanvas::PixelCanvas(int width, int height) : m_width(width), m_height(height) {}

void PixelCanvas::plot(int x, int y, Rgb color) {
    // Pixels outside the canvas are dropped here, so the drawing methods need no clipping of their
    // own.
    if (!inside(x, y)) return;
    // The grid comes with the first pixel drawn: a form whose images stay white is cheap to build and copy.
    if (m_pixels.empty()) fill(colors::clWhite);
    m_pixels[static_cast<std::size_t>(y * m_width + x)] = color;
}

Rgb PixelCanvas::pixel(int x, int y) const {
    // Unlike plot(), reading outside throws, so a test with a wrong coordinate fails instead of
    // seeing white.
    if (!inside(x, y)) throw std::out_of_range("pixel outside the canvas");
    return m_pixels.empty() ? colors::clWhite : m_pixels[static_cast<std::size_t>(y * m_width + x)];
}

void PixelCanvas::moveTo(int x, int y) {
    m_x = x;
    m_y = y;
}

void PixelCanvas::lineTo(int x, int y) {
    ++lineCalls;
    rasterLine(m_x, m_y, x, y, [this](int px, int py) { plot(px, py, m_pen); });
    // The end point becomes the new pen position, so successive calls draw a connected path.
    m_x = x;
    m_y = y;
}

// x2 and y2 are exclusive: (0, 0, 3, 3) covers nine pixels, eight in the pen colour and (1, 1) in
// the fill. A rectangle one or two pixels wide is all edge, and one with x2 <= x1 draws nothing.
void PixelCanvas::rectangle(int x1, int y1, int x2, int y2, Rgb fill) {
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            const bool edge = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
            plot(x, y, edge ? m_pen : fill);
        }
    }
}

void PixelCanvas::ellipse(int x1, int y1, int x2, int y2, Rgb fill) {
    rasterEllipse(x1, y1, x2, y2, [&](int x, int y, bool outline) { plot(x, y, outline ? m_pen : fill); });
}

void PixelCanvas::text(int x, int y, std::string_view text, Rgb fontColor, Rgb cellColor) {
    const TextCells cells = textCells(x, y, text.size());
    for (int py = cells.top; py < cells.bottom; ++py) {
        for (int px = cells.left; px < cells.right; ++px) plot(px, py, cellColor);
    }
    // Recorded even when the cells lie outside the canvas, at the position the caller gave.
    texts.push_back({x, y, std::string(text), fontColor});
}

std::vector<int> PixelCanvas::columnsWith(int y, Rgb color) const {
    std::vector<int> xs;
    for (int x = 0; x < m_width; ++x) {
        if (pixel(x, y) == color) xs.push_back(x);
    }
    return xs;
}

std::vector<int> PixelCanvas::rowsWith(int x, Rgb color) const {
    std::vector<int> ys;
    for (int y = 0; y < m_height; ++y) {
        if (pixel(x, y) == color) ys.push_back(y);
    }
    return ys;
}

int PixelCanvas::count(Rgb color) const {
    // Without a grid all pixels are still white: a 66 by 66 canvas counts 4356 for white and 0 for
    // another colour.
    if (m_pixels.empty()) return color == colors::clWhite ? m_width * m_height : 0;
    return static_cast<int>(std::count(m_pixels.begin(), m_pixels.end(), color));
}

void PixelCanvas::fill(Rgb color) { m_pixels.assign(static_cast<std::size_t>(m_width * m_height), color); }

// ---- LineLog -----------------------------------------------------------------------------------

std::vector<std::uint8_t> LineLog::bytes() const {
    std::vector<std::uint8_t> out;
    for (const LineEvent& e : events) {
        if (e.kind == LineEvent::Byte) out.push_back(e.value);
    }
    return out;
}

std::string LineLog::str() const {
    std::string out;
    for (const LineEvent& e : events) {
        if (!out.empty()) out += ' ';
        if (e.kind == LineEvent::ShortPause) {
            out += "short";
        } else if (e.kind == LineEvent::LongPause) {
            out += "long";
        } else {
            // Two hex digits and the terminating zero.
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", e.value);
            out += hex;
        }
    }
    return out;
}

// ---- FakeFiles ---------------------------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> FakeFiles::readStart(const std::string& name, std::size_t limit) {
    // Logged before the lookup, so attempts on missing files show up too.
    reads.push_back(name);
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    const std::vector<std::uint8_t>& whole = it->second;
    // A limit beyond the file's size yields the whole file.
    const auto end = whole.begin() + static_cast<std::ptrdiff_t>(std::min(limit, whole.size()));
    std::vector<std::uint8_t> start(whole.begin(), end);
    bytesRead += start.size();
    return start;
}

void FakeFiles::put(const std::string& name, std::string_view content) {
    files[name] = std::vector<std::uint8_t>(content.begin(), content.end());
}

// ---- FakeForm ----------------------------------------------------------------------------------

namespace {

// The form file's controls as they start, copied whole into each new fake.
const std::array<ControlState, kControlCount>& initialControls() {
    // Built on first use and then kept, so later fakes only copy the array.
    static const std::array<ControlState, kControlCount> initial = [] {
        std::array<ControlState, kControlCount> out{};
        for (const Ctl ctl : allControls()) {
            out[static_cast<std::size_t>(ctl)] = FormFile::mainWindow().control(ctl).initial;
        }
        return out;
    }();
    return initial;
}

}  // namespace

FakeForm::FakeForm() : panels(FormFile::mainWindow().panels()), m_controls(initialControls()) {}

// The group lists ctl itself as well, so callers clear first and set their own flag afterwards;
// the other order would leave ctl unset.
void FakeForm::clearGroup(Ctl ctl, bool ControlState::*flag) {
    for (const Ctl other : FormFile::mainWindow().control(ctl).group) control(other).*flag = false;
}

void FakeForm::setTick(Ctl ctl, bool ticked) {
    // Unticking leaves the rest of the group alone, so a group can end up with no tick at all.
    if (ticked) clearGroup(ctl, &ControlState::tick);
    control(ctl).tick = ticked;
}

void FakeForm::setDown(Ctl ctl) {
    clearGroup(ctl, &ControlState::checked);
    control(ctl).checked = true;
}

// Radio buttons and speed buttons share the `checked` flag, so selected() and down() read the same
// state.
void FakeForm::setSelected(Ctl ctl) { setDown(ctl); }

void FakeForm::showModalMessage(std::string_view title, std::string_view text) {
    modalBoxes.push_back({std::string(title), std::string(text)});
}

void FakeForm::showError(std::string_view title, std::string_view text) {
    // While a box is open, further errors are dropped without a record; a test has to clear
    // errorIsOpen to see the next one.
    if (errorIsOpen) return;
    errors.push_back({std::string(title), std::string(text)});
    errorIsOpen = true;
}

Canvas& FakeForm::canvas(Ctl ctl) {
    if (ctl == Ctl::Spektrum) return spektrum;
    if (ctl == Ctl::Tuning) return tuning;
    throw std::invalid_argument("no canvas on this control");
}

}  // namespace varda::test
