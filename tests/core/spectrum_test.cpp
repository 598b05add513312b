// The spectrum display: where a frame's bins land, the marks and markers, decay smoothing, and the
// view, averaging and level controls.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

#include "app/Terminal.h"
#include "control/ClickToTune.h"
#include "display/Spectrum.h"
#include "ground/TextCell.h"
#include "tests/support/CaseName.h"
#include "tests/support/TerminalRig.h"

namespace varda {

// Stands outside the unnamed namespace so that argument-dependent lookup finds it when a failed
// check prints a colour. The int conversions make the channels print as numbers, not characters.
std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "rgb(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << ")";
}

namespace {

using colors::clBlack;
using colors::clBlue;
using colors::clGray;
using colors::clGreen;
using colors::clPurple;
using colors::clRed;
using colors::clWhite;

// A window colour unlike any drawing colour, so blanking lines show.
constexpr Rgb kWin{1, 2, 3};

// The base class is built before the member, so ctx is ready when the Spectrum takes it.
struct SpectrumRig : test::Rig {
    Spectrum spectrum{ctx};

    // A frame of one level in every bin, as the decoder hands it over.
    void receiveLevels(int level) {
        // Goes through storeLevel, which doubles the level: 60 is stored as 120.
        for (int b = 0; b < kSpectrumBins; ++b) spectrum.storeLevel(b, static_cast<std::uint8_t>(level));
    }
    // Writes the stored value itself, without the doubling, so tests can set odd values and single
    // bins. It uses the write bank of the moment, so it must come before the frame is drawn, which
    // exchanges the banks.
    void receiveStored(int bin, int value) { state.spectrum(bin, state.spectrumWriteBank) = value; }
    test::PixelCanvas& image() { return form.spektrum; }

    // Every pixel of row y that is not white, by column.
    std::map<int, Rgb> paintedRow(int y) {
        // White pixels are left out, so comparing the whole map also catches lines that should not
        // be there.
        std::map<int, Rgb> row;
        for (int x = 0; x < image().width(); ++x) {
            if (image().pixel(x, y) != clWhite) row[x] = image().pixel(x, y);
        }
        return row;
    }
};

// Half open: end is left out, and an end at or below first gives an empty list.
std::vector<int> range(int first, int end) {
    std::vector<int> v(static_cast<std::size_t>(std::max(0, end - first)));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// ---- Storing a frame -----------------------------------------------------------------------------

TEST(SpectrumStore, LevelsGoIntoTheWriteBankAtTwoPixelsPerDb) {
    SpectrumRig rig;
    rig.state.spectrumWriteBank = 1;
    rig.spectrum.storeLevel(0, 0);
    // The largest level doubles to 510, more than a byte holds, and the last bin tests the end of
    // the bank.
    rig.spectrum.storeLevel(511, 255);
    rig.state.spectrumWriteBank = 2;  // the bank is read at each level, not once per frame
    rig.spectrum.storeLevel(7, 40);
    EXPECT_EQ(rig.state.spectrum(511, 1), 510);
    EXPECT_EQ(rig.state.spectrum(511, 2), 0);
    EXPECT_EQ(rig.state.spectrum(7, 2), 80);
    EXPECT_EQ(rig.state.spectrum(7, 1), 0);
}

// ---- A flat frame -------------------------------------------------------------------------------

struct FlatCase {
    std::string name;
    bool wide;
    bool average;
    int level, specOffset;
    // The row is 148 - 2 * level + specOffset: level 60 at offset 80 gives 148 - 120 + 80 = 108.
    // Rows 0 to 147 lie on the image, so 148 is just below it and a negative row above it.
    int y;              // expected row of the trace
    // Equal values mean that no column is drawn, as for a trace that is clipped away.
    int firstX, endX;   // drawn columns; endX is the polyline's last point, left out by the line rule
    Rgb pen;
};
std::ostream& operator<<(std::ostream& os, const FlatCase& c) { return os << c.name; }

class FlatFrame : public ::testing::TestWithParam<FlatCase> {};

TEST_P(FlatFrame, DrawsOneRowAcrossTheView) {
    const FlatCase& c = GetParam();
    SpectrumRig rig;
    rig.state.wideSpectrum = c.wide;
    rig.state.spectrumAverage = c.average;
    rig.state.specOffset = c.specOffset;
    rig.receiveLevels(c.level);
    rig.spectrum.drawSpectrumFrame();

    const std::vector<int> columns = range(c.firstX, c.endX);
    // A trace off the image has no row to look up; for those cases the count below, which must be
    // zero, is the check.
    if (rig.image().inside(0, c.y)) {
        EXPECT_EQ(rig.image().columnsWith(c.y, c.pen), columns) << c.name;
    }
    const int others = c.pen == clBlue && !c.wide ? 2 * Spectrum::kImageHeight - 2 : 0;  // the blue edges
    // Counting over the whole image finds pen pixels that strayed to other rows, which the row
    // check cannot see.
    EXPECT_EQ(rig.image().count(c.pen), static_cast<int>(columns.size()) + others) << c.name << ": nothing else";
}

// The last two rows use offsets at the ends of the 32-bit range, where the plain row formula would
// overflow. The trace must vanish there, not wrap round to a row on the image.
INSTANTIATE_TEST_SUITE_P(
    Views, FlatFrame,
    ::testing::Values(FlatCase{"WideOffset80", true, false, 60, 80, 108, 0, 511, clBlack},
                      FlatCase{"WideOffset0", true, false, 30, 0, 88, 0, 511, clBlack},
                      FlatCase{"WideTopRow", true, false, 114, 80, 0, 0, 511, clBlack},
                      FlatCase{"WideAveragedIsBlue", true, true, 60, 80, 108, 0, 511, clBlue},
                      FlatCase{"NarrowOffset80", false, false, 60, 80, 108, 50, 461, clBlack},
                      FlatCase{"NarrowOffset40", false, false, 50, 40, 88, 50, 461, clBlack},
                      FlatCase{"WideBelowImageIsClipped", true, false, 40, 80, 148, 0, 0, clBlack},
                      FlatCase{"NarrowAboveImageIsClipped", false, false, 115, 80, -2, 0, 0, clBlack},
                      // The settings file may set any offset; one near the 32-bit limits lies far off the image.
                      FlatCase{"FarBelowAtTheLargestOffset", true, false, 0, 2147483646, 148, 0, 0, clBlack},
                      FlatCase{"FarAboveAtTheSmallestOffset", false, false, 255, -2147483647 - 1, -1, 0, 0, clBlack}),
    test::CaseName{});

// ---- Where each bin is drawn --------------------------------------------------------------------

struct BinCase {
    std::string name;
    bool wide;
    int bin;
    // Both views use the column (bin + 256) mod 512, which puts bin 0 in the middle and the upper
    // half of the bins to its left: 511 gives 255, and 306 gives 50. The narrow view merely leaves
    // bins out.
    std::optional<int> x;  // none: the bin is not shown
};
std::ostream& operator<<(std::ostream& os, const BinCase& c) { return os << c.name; }

class BinPlacement : public ::testing::TestWithParam<BinCase> {};

TEST_P(BinPlacement, ASpikeShowsInItsColumnOnly) {
    const BinCase& c = GetParam();
    // The rows are 148 - 2 * 40 = 68 for the flat part and 148 - 2 * 70 = 8 for the spike.
    constexpr int kBase = 68, kTop = 8;  // levels 40 and 70 at offset 0
    SpectrumRig rig;
    rig.state.wideSpectrum = c.wide;
    rig.state.specOffset = 0;
    rig.receiveLevels(40);
    // Has to follow the flat levels, which would overwrite the spike. The 140 is a stored value,
    // level 70 doubled.
    rig.receiveStored(c.bin, 140);
    rig.spectrum.drawSpectrumFrame();

    std::set<int> spikeColumns;
    // Only rows above the flat trace are searched, since row kBase is black across the view
    // anyway.
    for (int y = 0; y < kBase; ++y) {
        for (int x : rig.image().columnsWith(y, clBlack)) spikeColumns.insert(x);
    }
    if (c.x) {
        EXPECT_EQ(rig.image().pixel(*c.x, kTop), clBlack) << c.name;
        // The trace is a line from point to point, so its slopes up to the spike and down again
        // may also paint the columns on either side.
        for (int x : spikeColumns) EXPECT_LE(std::abs(x - *c.x), 1) << c.name << ": stray column " << x;
    } else {
        EXPECT_TRUE(spikeColumns.empty()) << c.name << ": a hidden bin was drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Bins, BinPlacement,
                         ::testing::Values(BinCase{"Wide256AtLeftEdge", true, 256, 0},
                                           BinCase{"Wide511JustLeftOfCentre", true, 511, 255},
                                           BinCase{"Wide0AtCentre", true, 0, 256},
                                           BinCase{"Wide254", true, 254, 510},
                                           BinCase{"Narrow306AtLeftEdge", false, 306, 50},
                                           BinCase{"Narrow511JustLeftOfCentre", false, 511, 255},
                                           BinCase{"Narrow0AtCentre", false, 0, 256},
                                           BinCase{"Narrow204", false, 204, 460},
                                           BinCase{"Narrow206Hidden", false, 206, std::nullopt},
                                           BinCase{"Narrow255Hidden", false, 255, std::nullopt},
                                           BinCase{"Narrow305Hidden", false, 305, std::nullopt}),
                         test::CaseName{});

TEST(Spectrum, NarrowViewLeavesHiddenBinsAsReceived) {
    SpectrumRig rig;
    rig.state.wideSpectrum = false;
    // The other bank plays the previous frame, high enough that the new one counts as falling and
    // is smoothed wherever it is drawn.
    for (int b = 0; b < kSpectrumBins; ++b) rig.state.spectrum(b, rig.state.spectrumOtherBank) = 300;
    rig.receiveLevels(50);
    // Noted before drawing, because the frame exchanges the banks and spectrumWriteBank then names
    // the other one.
    const int drawnBank = rig.state.spectrumWriteBank;
    rig.spectrum.drawSpectrumFrame();
    for (int b = 0; b < kSpectrumBins; ++b) {
        // Shown bins are smoothed to 0.6 * 300 + 0.4 * 100 = 220. The hidden ones keep their
        // received 50 * 2 = 100, so smoothing must skip them and not merely leave them undrawn.
        const bool hidden = b >= 206 && b <= 305;
        EXPECT_EQ(rig.state.spectrum(b, drawnBank), hidden ? 100 : 220) << "bin " << b;
    }
}

// ---- Marks and markers --------------------------------------------------------------------------

struct MarkCase {
    std::string name;
    bool wide;
    // One column is 7.8125 Hz wide, so 1010 Hz falls at 129.28 and is drawn at 129. In the narrow
    // view the carrier stands at column 256 whatever its frequency.
    double tunedFreq;
    bool drag;
    // Already a column, not a frequency; it matters only when drag is set.
    int markerX;
    // In Hz, for memories 1 to 6; 0 is an empty memory, which the wide view still draws at column
    // 0.
    std::array<int, kMemoryCount> memories;
    std::map<int, Rgb> row;           // every non-white pixel of a row clear of grid and trace
    std::vector<std::string> texts;   // "digit@x,y"
};
std::ostream& operator<<(std::ostream& os, const MarkCase& c) { return os << c.name; }

class Marks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(Marks, DrawsTheTuningMarkEdgesAndMemories) {
    const MarkCase& c = GetParam();
    SpectrumRig rig;
    rig.form.windowColour = kWin;
    rig.state.wideSpectrum = c.wide;
    rig.state.tunedFreq = c.tunedFreq;
    rig.state.markerDrag = c.drag;
    rig.state.markerX = c.markerX;
    // The state counts memories from 1, the table from 0.
    for (int m = 1; m <= kMemoryCount; ++m) rig.state.freqMemory[static_cast<std::size_t>(m)] = c.memories[static_cast<std::size_t>(m - 1)];
    rig.receiveLevels(0);  // the trace lies below the image
    rig.spectrum.drawSpectrumFrame();

    // Rows clear of the memory digits, which sit on rows 5 .. 17.
    EXPECT_EQ(rig.paintedRow(30), c.row) << c.name;
    // Repeating the whole row near the bottom shows that no line ends early and that nothing else
    // is painted there.
    EXPECT_EQ(rig.paintedRow(146), c.row) << c.name << ": the lines run to the bottom";
    std::vector<std::string> texts;
    for (const auto& t : rig.image().texts) {
        texts.push_back(t.text + "@" + std::to_string(t.x) + "," + std::to_string(t.y));
        EXPECT_EQ(t.color, clBlack) << c.name << ": the surface's default font colour";
    }
    // The order counts as well: the digits are expected in the order of the memories.
    EXPECT_EQ(texts, c.texts) << c.name;
}

// A memory's digit is written on an opaque white cell, which cuts its grey line; lines drawn later
// (the carrier's) cross it.
TEST(Spectrum, MemoryDigitCutsItsLine) {
    SpectrumRig rig;
    rig.form.windowColour = kWin;
    // The carrier is placed one column to the right of the memory's line, inside the digit's cell,
    // so a single picture shows both what the cell covers and what is drawn over it.
    rig.state.tunedFreq = 1010;  // carrier at 129
    rig.state.freqMemory[1] = 1000;  // at 128, its cell 125 .. 132 on rows 5 .. 17
    rig.receiveLevels(0);
    rig.spectrum.drawSpectrumFrame();
    // The bounds come from the same text geometry as the digit itself; right and bottom are
    // exclusive.
    const TextCells cell = textCells(125, 5, 1);
    // The rows start above the cell and end below it, so the grey line has to resume after the
    // gap.
    for (int y = 0; y < 20; ++y) {
        const bool inCell = y >= cell.top && y < cell.bottom;
        EXPECT_EQ(rig.image().pixel(128, y), inCell ? clWhite : clGray) << "row " << y;
        EXPECT_EQ(rig.image().pixel(129, y), clRed) << "row " << y;
    }
    // Row 11 runs through the digit, yet every column but the carrier's is expected white: the
    // test canvas shows the cell's background and records the text apart.
    for (int x = cell.left; x < cell.right; ++x) {
        EXPECT_EQ(rig.image().pixel(x, 11), x == 129 ? clRed : clWhite) << "column " << x;
    }
}

// A digit starts 3 columns left of its line, so six empty memories at column 0 all write at -3,
// partly off the image.
const std::vector<std::string> kEmptyMemoryDigits{"1@-3,5", "2@-3,5", "3@-3,5", "4@-3,5", "5@-3,5", "6@-3,5"};

INSTANTIATE_TEST_SUITE_P(
    Views, Marks,
    ::testing::Values(
        MarkCase{"WideCarrierAt1010Hz", true, 1010, false, 0, {},
                 {{0, clGray}, {50, kWin}, {97, kWin}, {129, clRed}, {161, kWin}, {461, kWin}, {630, kWin}},
                 kEmptyMemoryDigits},
        // 758 Hz lands under the carrier's left side line, which blanks it; 5000 Hz lies beyond the image.
        MarkCase{"WideMemoryMarks", true, 1010, false, 0, {1000, 2000, 758, 4000, 0, 5000},
                 {{0, clGray}, {50, kWin}, {97, kWin}, {128, clGray}, {129, clRed}, {161, kWin}, {256, clGray},
                  {461, kWin}, {512, clGray}, {630, kWin}},
                 {"1@125,5", "2@253,5", "3@94,5", "4@509,5", "5@-3,5", "6@637,5"}},
        MarkCase{"NarrowCarrierSidesAndEdges", false, 1010, false, 0, {1000, 2000, 758, 4000, 0, 5000},
                 {{0, kWin}, {50, clBlue}, {240, clPurple}, {256, clRed}, {272, clPurple}, {461, clBlue}, {630, kWin}},
                 {}},
        MarkCase{"WideDragMarkerInsteadOfCarrier", true, 1010, true, 300, {},
                 {{0, clGray}, {50, kWin}, {268, clRed}, {300, clGreen}, {332, clRed}, {461, kWin}, {630, kWin}},
                 kEmptyMemoryDigits},
        MarkCase{"NarrowDragMarkerInsteadOfCarrier", false, 1010, true, 200, {},
                 {{0, kWin}, {50, clBlue}, {184, clRed}, {200, clGreen}, {216, clRed}, {461, clBlue}, {630, kWin}},
                 {}},
        MarkCase{"WideCarrierUnderEdgeIsBlanked", true, 390.625, false, 0, {},
                 {{0, clGray}, {18, kWin}, {50, kWin}, {82, kWin}, {461, kWin}, {630, kWin}}, kEmptyMemoryDigits}),
    test::CaseName{});

TEST(Spectrum, FrameBeforeTheScaleIsSetDrawsNoCarrier) {
    SpectrumRig rig;
    rig.state.freqScale = 0.0;  // a frame that would arrive before start-up sets the scale
    rig.state.tunedFreq = 1010;
    rig.state.freqMemory[1] = 1000;
    rig.receiveLevels(0);
    rig.spectrum.drawSpectrumFrame();
    EXPECT_TRUE(rig.image().columnsWith(70, clRed).empty()) << "the carrier lies far off the image";
    // Memory 1 must vanish as the carrier does; only the memories at 0 Hz keep a definite column
    // without a scale.
    EXPECT_EQ(rig.image().columnsWith(70, clGray), std::vector<int>{0}) << "empty memories at the left edge";
}

TEST(Spectrum, MarkerMovesAndErasesWithTheViewsSideDistance) {
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        SpectrumRig rig;
        rig.form.windowColour = kWin;
        rig.state.wideSpectrum = wide;
        // The distance from the marker to its side lines; erasing has to use the same one, or side
        // lines would be left behind.
        const int d = wide ? 32 : 16;
        // The first move erases at markerX 0, where nothing was drawn yet; the left side line is clipped.
        rig.spectrum.drawMarker(100);
        // A move first paints over the old marker at markerX in the window colour, then draws the
        // new one. In the wide view this leaves 0 and 32 from the first move and 68, 100 and 132
        // from the second, with the live marker at 168, 200 and 232. Since kWin is not white, the
        // erased columns stay visible to the test.
        rig.spectrum.drawMarker(200);
        EXPECT_EQ(rig.paintedRow(70), (std::map<int, Rgb>{{0, kWin}, {d, kWin}, {100 - d, kWin}, {100, kWin},
                                                          {100 + d, kWin}, {200 - d, clRed}, {200, clGreen},
                                                          {200 + d, clRed}}));
        rig.spectrum.eraseMarker();
        EXPECT_EQ(rig.paintedRow(70), (std::map<int, Rgb>{{0, kWin}, {d, kWin}, {100 - d, kWin}, {100, kWin},
                                                          {100 + d, kWin}, {200 - d, kWin}, {200, kWin},
                                                          {200 + d, kWin}}));
        EXPECT_EQ(rig.state.markerX, 200) << "erasing does not move the marker";
    }
}

// ---- Decay smoothing ----------------------------------------------------------------------------

enum class Before { Nothing, WideView, NarrowView, ClickToTune, ClickOnAir };

// received and drawn must be equally long: entry i of each belongs to frame i.
struct DecayCase {
    std::string name;
    // All bins are alike, so bin 0 and column 256 can stand for the whole frame in the checks.
    std::vector<int> received;  // stored values (2 per dB), the same in every bin
    Before action;              // done before the second frame
    std::vector<int> drawn;
};
std::ostream& operator<<(std::ostream& os, const DecayCase& c) { return os << c.name; }

class Decay : public ::testing::TestWithParam<DecayCase> {};

// A falling value becomes 0.6 of the kept one plus 0.4 of the received one, each share truncated;
// a rising value is taken as it is. What is kept is the smoothed value, not the received one, so a
// fall spreads over several frames.
TEST_P(Decay, FallingLevelsSinkAndRisingOnesShowAtOnce) {
    const DecayCase& c = GetParam();
    SpectrumRig rig;
    ClickToTune clicks(rig.ctx, rig.spectrum);
    rig.state.specOffset = 0;
    for (std::size_t i = 0; i < c.received.size(); ++i) {
        // The action comes once a frame has been drawn, because only then is there a kept value
        // whose smoothing it could suspend.
        if (i == 1) {
            switch (c.action) {
            case Before::Nothing: break;
            case Before::WideView: rig.spectrum.WideButtonClick(); break;
            case Before::NarrowView: rig.spectrum.NarrowButtonClick(); break;
            // Makes the same calls as the click below, but with the station on air: the tuning is
            // refused and must not suspend the smoothing.
            case Before::ClickOnAir: rig.state.onAir = true; [[fallthrough]];
            case Before::ClickToTune:
                clicks.drawlines();
                clicks.setfreq(256);
                break;
            }
        }
        for (int b = 0; b < kSpectrumBins; ++b) rig.receiveStored(b, c.received[i]);
        rig.spectrum.drawSpectrumFrame();

        SCOPED_TRACE(c.name + ", frame " + std::to_string(i));
        // Frame 0 was written to bank 2 and leaves bank 1 for the next; the frame just drawn is
        // therefore found in the other bank.
        EXPECT_EQ(rig.state.spectrumWriteBank, i % 2 == 0 ? 1 : 2) << "banks exchange after every frame";
        EXPECT_EQ(rig.state.spectrumOtherBank, i % 2 == 0 ? 2 : 1);
        EXPECT_EQ(rig.state.spectrum(0, rig.state.spectrumOtherBank), c.drawn[i]) << "kept for the next frame";
        const int y = Spectrum::kImageHeight - c.drawn[i];
        // Values of 0 and 300 give rows 148 and -152, both off the image, so no black pixel may
        // show in the column.
        const std::vector<int> rows = rig.image().inside(256, y) ? std::vector<int>{y} : std::vector<int>{};
        EXPECT_EQ(rig.image().rowsWith(256, clBlack), rows) << "drawn from the smoothed value";
        // The frame that used the request also lowers it, otherwise smoothing would stay off from
        // then on.
        EXPECT_FALSE(rig.state.decayReset);
    }
}

// The fading row runs 200, 120, 72, then 43.2 cut to 43, then 25.8 cut to 25. With 8 and 3 the
// shares 4.8 and 1.2 are cut to 4 and 1, giving 5; truncating only their sum of 6.0 would give 6.
// In RawForOneFrameOnly the frame after the button shows 100 as received, and the next one fades
// again from there to 60.
INSTANTIATE_TEST_SUITE_P(
    Frames, Decay,
    ::testing::Values(DecayCase{"FallingLevelFades", {200, 0, 0, 0, 0}, Before::Nothing, {200, 120, 72, 43, 25}},
                      DecayCase{"EachShareTruncatedOnItsOwn", {8, 3}, Before::Nothing, {8, 5}},
                      DecayCase{"RisingLevelShowsAtOnce", {40, 300}, Before::Nothing, {40, 300}},
                      DecayCase{"WideButtonDrawsRaw", {200, 0}, Before::WideView, {200, 0}},
                      DecayCase{"NarrowButtonDrawsRaw", {200, 0}, Before::NarrowView, {200, 0}},
                      DecayCase{"ClickToTuneDrawsRaw", {200, 0}, Before::ClickToTune, {200, 0}},
                      DecayCase{"RawForOneFrameOnly", {200, 100, 0}, Before::NarrowView, {200, 100, 60}},
                      DecayCase{"RefusedClickOnAirKeepsSmoothing", {200, 0}, Before::ClickOnAir, {200, 120}}),
    test::CaseName{});

// ---- Controls -----------------------------------------------------------------------------------

struct HandlerCase {
    std::string name;
    // A member pointer lets one test body drive all the buttons.
    void (Spectrum::*handler)();
    bool averageBefore, wideBefore;
    std::uint8_t command;
    bool averageAfter;
    std::string caption;
    bool wideAfter, decayReset, cleared;
};
std::ostream& operator<<(std::ostream& os, const HandlerCase& c) { return os << c.name; }

class Handlers : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(Handlers, StoreTheirCodeAndShowTheAveraging) {
    const HandlerCase& c = GetParam();
    SpectrumRig rig;
    rig.form.windowColour = kWin;
    // No row expects 9, so a handler that stores no command is noticed.
    rig.state.pendingCommand = 9;
    rig.state.spectrumAverage = c.averageBefore;
    // The caption is set by hand to match the averaging flag, as the rig starts the handler from a
    // state it did not reach by clicks.
    rig.form.setCaption(Ctl::AVG, c.averageBefore ? "A&VG ON" : "A&VG OFF");
    rig.state.wideSpectrum = c.wideBefore;
    // Black shows whether a handler cleared the image: clearing leaves white inside and the
    // outline in the window colour.
    rig.image().fill(clBlack);

    (rig.spectrum.*c.handler)();

    EXPECT_EQ(rig.state.pendingCommand, c.command) << c.name;
    EXPECT_EQ(rig.state.spectrumAverage, c.averageAfter) << c.name;
    EXPECT_EQ(rig.form.caption(Ctl::AVG), c.caption) << c.name;
    EXPECT_EQ(rig.state.wideSpectrum, c.wideAfter) << c.name;
    EXPECT_EQ(rig.state.decayReset, c.decayReset) << c.name;
    EXPECT_EQ(rig.image().pixel(300, 70), c.cleared ? clWhite : clBlack) << c.name;
    EXPECT_EQ(rig.image().pixel(0, 0), c.cleared ? kWin : clBlack) << c.name << ": outline in the window colour";
}

// Both view buttons end averaging, clear the image and ask for one frame without smoothing, so
// values kept from before do not fade into the new view. They write the caption as "AVG OFF",
// without the ampersand that OFF and AVG use, and the table holds them to that. OFF and AVG leave
// view, image and smoothing alone; AVG toggles, sending 38 to switch on and 39 to switch off.
INSTANTIATE_TEST_SUITE_P(
    Controls, Handlers,
    ::testing::Values(
        HandlerCase{"WideFromNarrow", &Spectrum::WideButtonClick, false, false, 16, false, "AVG OFF", true, true, true},
        HandlerCase{"NarrowWhileAveraging", &Spectrum::NarrowButtonClick, true, true, 15, false, "AVG OFF", false,
                    true, true},
        HandlerCase{"OffWhileAveraging", &Spectrum::OFFButtonClick, true, false, 19, false, "A&VG OFF", false, false,
                    false},
        HandlerCase{"OffWithoutAveragingKeepsTheCaption", &Spectrum::OFFButtonClick, false, true, 19, false, "A&VG OFF",
                    true, false, false},
        HandlerCase{"AverageOn", &Spectrum::AVGClick, false, true, 38, true, "A&VG ON", true, false, false},
        HandlerCase{"AverageOff", &Spectrum::AVGClick, true, true, 39, false, "A&VG OFF", true, false, false}),
    test::CaseName{});

TEST(Spectrum, LevelControlMovesTheNextFrame) {
    SpectrumRig rig;
    rig.receiveLevels(60);
    rig.spectrum.drawSpectrumFrame();
    // Ends at 0, so the frame drawn after the loop needs no offset in its expected row.
    for (const int position : {20, 0}) {
        rig.form.setPosition(Ctl::SPLEV, position);
        rig.spectrum.SPLEVClick();
        EXPECT_EQ(rig.state.specOffset, position);
        // Two pixels make one dB, so the control's position is halved for the label: 20 reads as
        // "10dB".
        EXPECT_EQ(rig.form.text(Ctl::specoffset), std::to_string(position / 2) + "dB");
        EXPECT_EQ(rig.image().count(clBlack), 0) << "cleared, not redrawn";
    }
    // The levels are sent again because drawing exchanged the banks. Being equal to the first
    // frame, they come out at 120 whether smoothed or not.
    rig.receiveLevels(60);
    rig.spectrum.drawSpectrumFrame();
    EXPECT_EQ(rig.image().columnsWith(28, clBlack), range(0, 511)) << "148 - 2 * 60 + 0";
}

// ---- Through the terminal -----------------------------------------------------------------------

TEST(Spectrum, AFrameFromTheLineIsDrawn) {
    test::TerminalRig rig;
    auto& terminal = rig.terminal;
    auto& form = rig.form;

    // Two leading bytes announce the frame, then follows one level byte for each bin.
    std::vector<std::uint8_t> bytes{0x00, 0x05};
    // Sent as levels, so the bank holds 60 * 2 = 120 and the trace lies on row 148 - 120 + 80 =
    // 108 at the terminal's starting offset.
    bytes.insert(bytes.end(), kSpectrumBins, 60);
    // The frame arrives in two receive events; the decoder carries on where the first ended.
    terminal.CommPortDriver1ReceiveData(bytes.data(), 300);
    EXPECT_EQ(form.spektrum.count(clBlack), 0) << "nothing drawn before the frame is complete";
    // The first event held the two leading bytes and 298 levels, so bin 298 is where the decoder
    // has to go on; starting afresh here would leave the frame incomplete.
    terminal.CommPortDriver1ReceiveData(bytes.data() + 300, static_cast<int>(bytes.size()) - 300);

    EXPECT_EQ(form.spektrum.columnsWith(108, clBlack), range(0, 511));
    // The bank exchange shows that the frame was drawn once: a second drawing would have made 2
    // the write bank again.
    EXPECT_EQ(terminal.state().spectrumWriteBank, 1);
    EXPECT_EQ(terminal.state().spectrum(0, 2), 120);
}

}  // namespace
}  // namespace varda
