#include "tests/support/Fakes.h"

#include "ground/LineRaster.h"
#include "ground/TextCell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>

namespace varda::test {

// ---- PixelCanvas -------------------------------------------------------------------------------

PixelCanvas::PixelCanvas(int width, int height) : m_width(width), m_height(height) {}

void PixelCanvas::plot(int x, int y, Rgb color) {
    if (!inside(x, y)) return;
    // The grid comes with the first pixel drawn: a form whose images stay white is cheap to build and copy.
    if (m_pixels.empty()) fill(colors::clWhite);
    m_pixels[static_cast<std::size_t>(y * m_width + x)] = color;
}

Rgb PixelCanvas::pixel(int x, int y) const {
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
    m_x = x;
    m_y = y;
}

void PixelCanvas::rectangle(int x1, int y1, int x2, int y2, Rgb fill) {
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            const bool edge = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
            plot(x, y, edge ? m_pen : fill);
        }
    }
}

void PixelCanvas::ellipse(int x1, int y1, int x2, int y2, Rgb fill) {
    // Inside test against the ellipse inscribed in the pixel box; outline where a neighbour is outside.
    const double cx = (x1 + x2 - 1) / 2.0, cy = (y1 + y2 - 1) / 2.0;
    const double rx = (x2 - x1) / 2.0, ry = (y2 - y1) / 2.0;
    auto insideEllipse = [&](int x, int y) {
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            if (!insideEllipse(x, y)) continue;
            const bool edge = !insideEllipse(x - 1, y) || !insideEllipse(x + 1, y) ||
                              !insideEllipse(x, y - 1) || !insideEllipse(x, y + 1);
            plot(x, y, edge ? m_pen : fill);
        }
    }
}

void PixelCanvas::text(int x, int y, std::string_view text, Rgb fontColor, Rgb cellColor) {
    const TextCells cells = textCells(x, y, text.size());
    for (int py = cells.top; py < cells.bottom; ++py) {
        for (int px = cells.left; px < cells.right; ++px) plot(px, py, cellColor);
    }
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
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", e.value);
            out += hex;
        }
    }
    return out;
}

// ---- FakeFiles ---------------------------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> FakeFiles::read(const std::string& name) {
    reads.push_back(name);
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
}

void FakeFiles::put(const std::string& name, std::string_view content) {
    files[name] = std::vector<std::uint8_t>(content.begin(), content.end());
}

// ---- FakeForm ----------------------------------------------------------------------------------

namespace {

using Group = std::initializer_list<Ctl>;
const Group kSpeedPairs[] = {{Ctl::BPSKSpeedButton, Ctl::QPSKSpeedButton}, {Ctl::RXSpeedButton, Ctl::TXSpeedButton}};
const Group kRadioGroups[] = {{Ctl::RadioButton1, Ctl::RadioButton2},
                              {Ctl::OFFButton, Ctl::NarrowButton, Ctl::WideButton}};
const Group kMenuRadioGroups[] = {
    {Ctl::Com11, Ctl::Com21, Ctl::Com31, Ctl::Com41},
    {Ctl::PSK161, Ctl::PSK211, Ctl::PSK311, Ctl::PSK421, Ctl::PSK621, Ctl::PSK1241},
    {Ctl::QPSK51, Ctl::QPSK71, Ctl::QPSK81, Ctl::QPSK91},
};

template <std::size_t N>
const Group* groupOf(const Group (&groups)[N], Ctl ctl) {
    for (const Group& g : groups) {
        if (std::find(g.begin(), g.end(), ctl) != g.end()) return &g;
    }
    return nullptr;
}

}  // namespace

FakeForm::FakeForm() : panels{"osz", "Mod", "ILV", "KeyBufSize", "RX", "bpass", "cwid", "com", "software"} {
    const std::pair<Ctl, const char*> captions[] = {
        {Ctl::TForm1, "Varda  Multi  Mode PSK Modem (IQ) (ADSP21061) "},
        {Ctl::BPSKSpeedButton, "&BPSK"}, {Ctl::QPSKSpeedButton, "&QPSK"}, {Ctl::REV, " RE&V OFF"},
        {Ctl::RXSpeedButton, "&RX    "}, {Ctl::OnAirPanel, "standby"}, {Ctl::TXSpeedButton, "&TX     "},
        {Ctl::Button2, "&CQ"}, {Ctl::Button3, "Ri&g"}, {Ctl::MEMO, "MEM"}, {Ctl::GroupBox3, "CWID"},
        {Ctl::RadioButton1, "ON"}, {Ctl::RadioButton2, "OFF"}, {Ctl::MONIButton, "&MONI"},
        {Ctl::DCDButton, "&DCD OFF"}, {Ctl::AFCButton, "&AFC OFF"}, {Ctl::Button1, "E&XIT"},
        {Ctl::MEMBOX, "MEM"}, {Ctl::FASTAFC, "FAST LOCK  OFF"}, {Ctl::GroupBox1, "spectral display"},
        {Ctl::OFFButton, "OFF"}, {Ctl::NarrowButton, "abt. +/- 200Hz "}, {Ctl::WideButton, "4kHz"},
        {Ctl::AVG, "A&VG OFF"}, {Ctl::Button5, "QR&Z"}, {Ctl::MYCButton, "MYCALL"}, {Ctl::cwcll, "CW&ID OUT"},
    };
    for (const auto& [ctl, caption] : captions) m_controls[ctl].caption = caption;
    const std::pair<Ctl, const char*> texts[] = {
        {Ctl::call1, " "}, {Ctl::call2, " "}, {Ctl::call3, " "}, {Ctl::call4, " "}, {Ctl::call5, " "},
        {Ctl::MYCALL, "MYCALL"}, {Ctl::FREL, "FREL"}, {Ctl::mx, "mx"}, {Ctl::my, "my"}, {Ctl::MODE, "MODE"},
        {Ctl::specoffset, "specoffset"}, {Ctl::NFAmp, "NFAmp"},
    };
    for (const auto& [ctl, text] : texts) m_controls[ctl].text = text;
    for (Ctl ctl : {Ctl::BPSKSpeedButton, Ctl::RXSpeedButton}) m_controls[ctl].down = true;
    for (Ctl ctl : {Ctl::RadioButton2, Ctl::WideButton}) m_controls[ctl].selected = true;
    for (Ctl ctl : {Ctl::Com21, Ctl::RRCF, Ctl::PSK311, Ctl::QPSK51}) m_controls[ctl].tick = true;
    for (Ctl ctl : {Ctl::N1, Ctl::N2, Ctl::FastUp1, Ctl::FastDown1, Ctl::RX1, Ctl::TX1, Ctl::MEMBOX, Ctl::PSK161,
                    Ctl::PSK211, Ctl::PSK311, Ctl::PSK421, Ctl::PSK621, Ctl::PSK1241, Ctl::QPSK51, Ctl::QPSK71,
                    Ctl::QPSK81, Ctl::QPSK91}) {
        m_controls[ctl].visible = false;
    }
    m_controls[Ctl::SPLEV].position = 80;
    m_controls[Ctl::OnAirPanel].color = colors::clGreen;
}

const ControlState& FakeForm::at(Ctl ctl) const {
    static const ControlState kDefault;
    auto it = m_controls.find(ctl);
    return it == m_controls.end() ? kDefault : it->second;
}

void FakeForm::setTick(Ctl ctl, bool ticked) {
    if (const Group* group = groupOf(kMenuRadioGroups, ctl); group && ticked) {
        for (Ctl other : *group) m_controls[other].tick = false;
    }
    m_controls[ctl].tick = ticked;
}

void FakeForm::setDown(Ctl ctl) {
    if (const Group* pair = groupOf(kSpeedPairs, ctl)) {
        for (Ctl other : *pair) m_controls[other].down = false;
    }
    m_controls[ctl].down = true;
}

void FakeForm::setSelected(Ctl ctl) {
    if (const Group* group = groupOf(kRadioGroups, ctl)) {
        for (Ctl other : *group) m_controls[other].selected = false;
    }
    m_controls[ctl].selected = true;
}

void FakeForm::showModalMessage(std::string_view title, std::string_view text) {
    modalBoxes.push_back({std::string(title), std::string(text)});
}

void FakeForm::showError(std::string_view title, std::string_view text) {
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
