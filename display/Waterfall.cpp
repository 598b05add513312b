#include "display/Waterfall.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "display/Spectrum.h"

namespace varda {

namespace {

// viridis, 256 steps from dark violet through blue and green to yellow.
constexpr std::array<std::uint32_t, 256> kViridis{
    0x470155, 0x470357, 0x470458, 0x470659, 0x47075B, 0x47085C, 0x470A5D, 0x470B5F,
    0x480D60, 0x480E61, 0x480F63, 0x481164, 0x481265, 0x481467, 0x481568, 0x481669,
    0x48186A, 0x48196C, 0x481A6D, 0x481C6E, 0x481D6F, 0x481F70, 0x482071, 0x482172,
    0x482374, 0x482475, 0x482576, 0x482777, 0x472878, 0x472979, 0x472A79, 0x472C7A,
    0x472D7B, 0x472E7C, 0x47307D, 0x46317E, 0x46327F, 0x46337F, 0x463580, 0x463681,
    0x453781, 0x453882, 0x453A83, 0x453B83, 0x443C84, 0x443D85, 0x443E85, 0x443F86,
    0x434186, 0x434287, 0x434387, 0x424488, 0x424588, 0x414688, 0x414889, 0x414989,
    0x404A8A, 0x404B8A, 0x3F4C8A, 0x3F4D8B, 0x3F4E8B, 0x3E4F8B, 0x3E508B, 0x3D518C,
    0x3D528C, 0x3C548C, 0x3C558C, 0x3B568C, 0x3B578D, 0x3A588D, 0x3A598D, 0x395A8D,
    0x395B8D, 0x385C8D, 0x385D8D, 0x375E8E, 0x365F8E, 0x36608E, 0x35618E, 0x35628E,
    0x34638E, 0x34648E, 0x33658E, 0x32668E, 0x32678E, 0x31688E, 0x31698E, 0x306A8E,
    0x306B8E, 0x2F6C8E, 0x2E6D8E, 0x2E6E8E, 0x2D6F8E, 0x2D708E, 0x2C718E, 0x2C728E,
    0x2B738E, 0x2B748E, 0x2A748E, 0x29758E, 0x29768E, 0x28778E, 0x28788E, 0x27798E,
    0x277A8E, 0x267B8E, 0x267C8D, 0x257D8D, 0x257E8D, 0x257F8D, 0x24808D, 0x24818D,
    0x23828D, 0x23838D, 0x22848D, 0x22858D, 0x22868D, 0x21868D, 0x21878C, 0x21888C,
    0x21898C, 0x208A8C, 0x208B8C, 0x208C8C, 0x208D8C, 0x1F8E8C, 0x1F8F8B, 0x1F908B,
    0x1F918B, 0x1F928B, 0x1F938B, 0x1F948B, 0x1F948A, 0x1F958A, 0x1F968A, 0x1F978A,
    0x1F9889, 0x1F9989, 0x1F9A89, 0x1F9B89, 0x209C88, 0x209D88, 0x209E88, 0x209F88,
    0x21A087, 0x21A187, 0x21A287, 0x22A286, 0x22A386, 0x23A485, 0x23A585, 0x24A685,
    0x25A784, 0x25A884, 0x26A983, 0x27AA83, 0x27AB82, 0x28AC82, 0x29AC81, 0x2AAD80,
    0x2BAE80, 0x2BAF7F, 0x2CB07F, 0x2DB17E, 0x2EB27D, 0x30B37D, 0x31B47C, 0x32B47B,
    0x33B57A, 0x34B67A, 0x35B779, 0x37B878, 0x38B977, 0x3ABA76, 0x3BBA75, 0x3CBB74,
    0x3EBC73, 0x3FBD72, 0x41BE71, 0x43BF70, 0x44BF6F, 0x46C06E, 0x48C16D, 0x4AC26C,
    0x4BC36B, 0x4DC369, 0x4FC468, 0x51C567, 0x53C666, 0x55C664, 0x57C763, 0x59C862,
    0x5BC960, 0x5EC95F, 0x60CA5E, 0x62CB5C, 0x64CC5B, 0x67CC59, 0x69CD58, 0x6BCE56,
    0x6ECE55, 0x70CF53, 0x73D052, 0x75D050, 0x78D14E, 0x7AD24D, 0x7DD24B, 0x7FD34A,
    0x82D348, 0x84D446, 0x87D545, 0x8AD543, 0x8DD641, 0x8FD640, 0x92D73E, 0x95D73D,
    0x98D83B, 0x9AD939, 0x9DD938, 0xA0DA36, 0xA3DA34, 0xA6DB33, 0xA8DB31, 0xABDC30,
    0xAEDC2E, 0xB1DC2D, 0xB4DD2B, 0xB7DD2A, 0xBADE29, 0xBCDE27, 0xBFDF26, 0xC2DF25,
    0xC5DF24, 0xC8E023, 0xCAE021, 0xCDE120, 0xD0E120, 0xD2E11F, 0xD5E21E, 0xD8E21D,
    0xDAE21D, 0xDDE31C, 0xE0E31C, 0xE2E31B, 0xE4E41B, 0xE7E41B, 0xE9E41B, 0xECE51B,
    0xEEE51B, 0xF0E51C, 0xF2E61C, 0xF4E61D, 0xF6E61E, 0xF8E71F, 0xFAE720, 0xFCE721,
};

constexpr int kLevelRows = Spectrum::kImageHeight;

int columnCount(bool wide) { return Spectrum::lastColumn(wide) - Spectrum::firstColumn(wide) + 1; }

// Ticks every `step` hertz, a label on every `labelEvery`-th; the spans are about 4 kHz (wide) and
// 400 Hz × rateScale (narrow).
struct Spacing {
    double step;
    int labelEvery;
};

Spacing spacingFor(double span) {
    // At most eight labels across the view.
    // In order of the distance between labels.
    static constexpr std::array<Spacing, 8> kSpacings{{
        {10, 5}, {25, 4}, {100, 2}, {200, 2}, {100, 5}, {250, 2}, {500, 2}, {1000, 2}}};
    for (const Spacing& s : kSpacings) {
        if (span / (s.step * s.labelEvery) <= 8) return s;
    }
    return kSpacings.back();
}

}  // namespace

std::uint32_t Waterfall::levelColor(std::int32_t stored, std::int32_t specOffset) {
    // The trace draws a stored value v at y = H - v + specOffset; rows 0..H-1 are on the image.
    const std::int64_t fromBottom = std::clamp<std::int64_t>(std::int64_t{stored} - specOffset - 1, 0, kLevelRows - 1);
    const auto index = static_cast<std::size_t>(fromBottom * 255 / (kLevelRows - 1));
    return 0xFF000000U | kViridis[index];
}

void Waterfall::row(std::uint32_t* pixels, int width) const {
    const TerminalState& s = m_state;
    for (int x = 0; x < width; ++x) {
        const int bin = Spectrum::binAt(columnAt(s.wideSpectrum, x, width));
        pixels[x] = levelColor(s.spectrum(bin, s.spectrumWriteBank), s.specOffset);
    }
}

int Waterfall::columnAt(bool wide, int x, int width) {
    if (width <= 0) return Spectrum::firstColumn(wide);
    const std::int64_t scaled = std::int64_t{x} * columnCount(wide);
    // Rounded down also left of the picture, so pixel -1 is a column before the first.
    const std::int64_t offset = scaled >= 0 ? scaled / width : -((-scaled + width - 1) / width);
    return Spectrum::firstColumn(wide) + static_cast<int>(offset);
}

int Waterfall::pixelOf(bool wide, int column, int width) {
    // Column k of the view covers the pixels x with k <= x * count / width < k + 1.
    const std::int64_t count = columnCount(wide);
    const std::int64_t k = std::clamp<std::int64_t>(std::int64_t{column} - Spectrum::firstColumn(wide), -count, 2 * count);
    auto firstPixel = [&](std::int64_t c) { return c >= 0 ? (c * width + count - 1) / count : -((-c * width) / count); };
    const std::int64_t from = firstPixel(k);
    const std::int64_t to = firstPixel(k + 1);
    // A picture narrower than the view leaves some columns without a pixel of their own: they lie
    // within the pixel before.
    return static_cast<int>(to > from ? (from + to - 1) / 2 : from - 1);
}

std::vector<Waterfall::Tick> Waterfall::scale(int width) const {
    const TerminalState& s = m_state;
    const bool wide = s.wideSpectrum;
    const int first = Spectrum::firstColumn(wide);
    const int count = columnCount(wide);
    // Hertz at the picture's left edge and per column, from the readouts' own mapping.
    const double left = wide ? Spectrum::wideFrequency(s, first) : Spectrum::narrowOffset(s, first);
    const double perColumn = (wide ? Spectrum::wideFrequency(s, first + 1) : Spectrum::narrowOffset(s, first + 1)) - left;
    std::vector<Tick> ticks;
    if (perColumn <= 0 || width <= 0) return ticks;
    const double right = left + perColumn * count;
    const Spacing spacing = spacingFor(right - left);
    for (auto n = static_cast<long>(std::ceil(left / spacing.step)); n * spacing.step <= right; ++n) {
        const double hz = n * spacing.step;
        const int pixel = static_cast<int>(std::floor((hz - left) / perColumn * width / count));
        if (pixel < 0 || pixel >= width) continue;
        const bool labelled = n % spacing.labelEvery == 0;
        std::string label;
        if (labelled) {
            const long whole = std::lround(hz);
            if (wide) {
                label = std::to_string(whole);
            } else if (whole == 0) {
                label = std::to_string(s.roundedTunedFreq);
            } else {
                label = std::to_string(whole);
                if (whole > 0) label.insert(label.begin(), '+');
            }
        }
        ticks.push_back({pixel, labelled, label});
    }
    return ticks;
}

}  // namespace varda
