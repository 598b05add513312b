// The waterfall's rows: levels to colours on the trace's level scale, the view's columns across any
// width, pixels back to the columns a click on the spectrum image gives, and the frequency scale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/Spectrum.h"
#include "display/Waterfall.h"
#include "tests/support/CaseName.h"

namespace varda {
namespace {

constexpr int H = Spectrum::kImageHeight;

std::uint32_t darkest() { return Waterfall::levelColor(0, 0); }
std::uint32_t brightest() { return Waterfall::levelColor(510, 0); }

// ---- Levels to colours ----------------------------------------------------------------------------

struct ColorCase {
    std::string name;
    std::int32_t stored, specOffset;
    int rowsFromBottom;  // where the trace draws it, clamped to the image: 0 bottom row .. H-1 top row
};
std::ostream& operator<<(std::ostream& os, const ColorCase& c) { return os << c.name; }

class LevelColors : public ::testing::TestWithParam<ColorCase> {};

TEST_P(LevelColors, FollowTheTracesPlaceOnTheImage) {
    const ColorCase& c = GetParam();
    // The same colour as the level the trace draws on that row with no offset.
    EXPECT_EQ(Waterfall::levelColor(c.stored, c.specOffset), Waterfall::levelColor(c.rowsFromBottom + 1, 0)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Scale, LevelColors,
    ::testing::Values(ColorCase{"BottomRow", 81, 80, 0}, ColorCase{"BelowTheImage", 20, 80, 0},
                      ColorCase{"TopRow", 80 + H, 80, H - 1}, ColorCase{"AboveTheImage", 510, 80, H - 1},
                      ColorCase{"MiddleAtOffset80", 80 + 74, 80, 73}, ColorCase{"SameRowAtOffset0", 74, 0, 73},
                      ColorCase{"HugeOffsetFromTheSettings", 300, 2'000'000'000, 0},
                      ColorCase{"NegativeOffset", 0, -2'000'000'000, H - 1}),
    test::CaseName{});

// CIE lightness L* (0 black .. 100 white) of an sRGB colour.
double lightness(std::uint32_t c) {
    auto linear = [](std::uint32_t v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * linear(c >> 16 & 255) + 0.7152 * linear(c >> 8 & 255) + 0.0722 * linear(c & 255);
    return 116 * (y > 0.008856 ? std::cbrt(y) : 7.787 * y + 16.0 / 116) - 16;
}

TEST(LevelColors, GrowLighterEvenlyFromBottomToTop) {
    // A perceptual map: lightness rises with the level over most of its range. Rounding the table to
    // 8 bits may set a step back by a few hundredths.
    double previous = lightness(Waterfall::levelColor(1, 0));
    for (int v = 2; v <= H; ++v) {
        const double now = lightness(Waterfall::levelColor(v, 0));
        EXPECT_GT(now, previous - 0.05) << "stored " << v;
        previous = now;
    }
    EXPECT_GT(lightness(brightest()) - lightness(darkest()), 70);
    EXPECT_EQ(Waterfall::levelColor(40, 0) >> 24, 255U) << "opaque";
}

// ---- Rows -------------------------------------------------------------------------------------------

struct RowRig {
    TerminalState state = runningState();
    Waterfall waterfall{state};

    // Bin b gets level (b mod 200) + 1 in the write bank, and the other bank something else.
    RowRig() {
        for (int b = 0; b < kSpectrumBins; ++b) {
            state.spectrum(b, state.spectrumWriteBank) = 2 * ((b % 200) + 1);
            state.spectrum(b, state.spectrumOtherBank) = 0;
        }
        state.specOffset = 0;
    }
    std::vector<std::uint32_t> row(int width) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width));
        waterfall.row(pixels.data(), width);
        return pixels;
    }
    std::uint32_t binColor(int bin) { return Waterfall::levelColor(state.spectrum(bin, state.spectrumWriteBank), 0); }
};

// Which bin a pixel shows, worked out by hand from the frame's layout: the wide view's 512 columns
// are bins 256..511 then 0..255; the narrow view's columns 50..461 are bins 306..511 then 0..205,
// stretched or squeezed over the picture's width.
struct PixelCase {
    std::string name;
    bool wide;
    int width;
    int x;
    int bin;
};

class WaterfallPixel : public ::testing::TestWithParam<PixelCase> {};

TEST_P(WaterfallPixel, ShowsItsBin) {
    const PixelCase& c = GetParam();
    RowRig rig;
    rig.state.wideSpectrum = c.wide;
    EXPECT_EQ(rig.row(c.width)[static_cast<std::size_t>(c.x)], rig.binColor(c.bin));
}

INSTANTIATE_TEST_SUITE_P(Rows, WaterfallPixel,
                         ::testing::Values(PixelCase{"WideLeftEdgeLowestBin", true, 512, 0, 256},
                                           PixelCase{"WideLeftOfCentre", true, 512, 255, 511},
                                           PixelCase{"WideCentreBin0", true, 512, 256, 0},
                                           PixelCase{"WideRightEdge", true, 512, 511, 255},
                                           PixelCase{"NarrowLeftEdgeColumn50", false, 412, 0, 306},
                                           PixelCase{"NarrowLeftOfCentre", false, 412, 205, 511},
                                           PixelCase{"NarrowCentreBin0", false, 412, 206, 0},
                                           PixelCase{"NarrowRightEdgeColumn461", false, 412, 411, 205},
                                           PixelCase{"HalfWidthLeftEdge", false, 206, 0, 306},
                                           PixelCase{"HalfWidthSkipsAColumn", false, 206, 1, 308},
                                           PixelCase{"HalfWidthCentre", false, 206, 103, 0},
                                           PixelCase{"HalfWidthRightEdge", false, 206, 205, 204},
                                           PixelCase{"StretchedLeftEdge", false, 1000, 0, 306},
                                           PixelCase{"StretchedCentre", false, 1000, 500, 0},
                                           PixelCase{"StretchedRightEdge", false, 1000, 999, 205}),
                         test::CaseName{});

TEST(WaterfallRow, ReadsTheFrameAsReceivedNotTheSmoothedTrace) {
    RowRig rig;
    rig.state.spectrum(0, rig.state.spectrumOtherBank) = 400;  // a louder previous frame would decay
    EXPECT_EQ(rig.row(512)[256], rig.binColor(0));
}

// ---- Pixels and columns ----------------------------------------------------------------------------

TEST(WaterfallColumns, EveryColumnOfTheViewIsReachedFromItsOwnPixel) {
    for (const bool wide : {true, false}) {
        for (const int width : {300, 412, 512, 1237}) {
            for (int column = Spectrum::firstColumn(wide); column <= Spectrum::lastColumn(wide); ++column) {
                const int x = Waterfall::pixelOf(wide, column, width);
                ASSERT_GE(x, 0);
                ASSERT_LT(x, width);
                // A picture narrower than the view shows some columns on no pixel of their own.
                if (width >= Spectrum::lastColumn(wide) - Spectrum::firstColumn(wide) + 1) {
                    ASSERT_EQ(Waterfall::columnAt(wide, x, width), column) << "wide " << wide << " width " << width;
                }
            }
            EXPECT_LT(Waterfall::columnAt(wide, -1, width), Spectrum::firstColumn(wide)) << "left of the picture";
            EXPECT_GT(Waterfall::columnAt(wide, width, width), Spectrum::lastColumn(wide)) << "right of it";
        }
    }
}

// ---- The frequency scale ---------------------------------------------------------------------------

struct ScaleCase {
    std::string name;
    bool wide;
    double tunedFreq, rateScale;
    int width;
    std::vector<std::pair<std::string, int>> labels;  // every labelled tick: text and pixel
};
std::ostream& operator<<(std::ostream& os, const ScaleCase& c) { return os << c.name; }

class Scale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(Scale, LabelsRoundFrequenciesWhereTheirColumnsAre) {
    const ScaleCase& c = GetParam();
    TerminalState s = runningState();
    s.wideSpectrum = c.wide;
    s.tunedFreq = c.tunedFreq;
    s.roundedTunedFreq = static_cast<std::int32_t>(c.tunedFreq + 0.5);
    s.rateScale = c.rateScale;
    std::vector<std::pair<std::string, int>> labels;
    for (const Waterfall::Tick& t : Waterfall(s).scale(c.width)) {
        if (t.labelled) labels.emplace_back(t.label, t.pixel);
    }
    EXPECT_EQ(labels, c.labels) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Views, Scale,
    ::testing::Values(
        // 7.8125 Hz per column: 500 Hz is 64 columns.
        ScaleCase{"Wide", true, 1000, 1.0, 512,
                  {{"0", 0}, {"500", 64}, {"1000", 128}, {"1500", 192}, {"2000", 256}, {"2500", 320},
                   {"3000", 384}, {"3500", 448}}},
        ScaleCase{"WideHalfWidth", true, 1000, 1.0, 256,
                  {{"0", 0}, {"500", 32}, {"1000", 64}, {"1500", 96}, {"2000", 128}, {"2500", 160},
                   {"3000", 192}, {"3500", 224}}},
        // 0.9765625 Hz per column around column 256, which is pixel 206 of 412: 100 Hz is 102.4 columns.
        ScaleCase{"Narrow", false, 1000.25, 1.0, 412,
                  {{"-200", 1}, {"-100", 103}, {"1000", 206}, {"+100", 308}, {"+200", 410}}},
        ScaleCase{"NarrowAt62Baud", false, 1500, 2.0, 412, {{"-400", 1}, {"-200", 103}, {"1500", 206}, {"+200", 308}, {"+400", 410}}}),
    test::CaseName{});

}  // namespace
}  // namespace varda
