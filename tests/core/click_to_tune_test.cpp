// Click-to-tune: the readouts under the pointer, the set-frequency payload of a release, the drag
// marker through press, move and release (on air and off), and the tuning steps.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>

#include "control/ClickToTune.h"
#include "display/Spectrum.h"
#include "tests/support/CaseName.h"
#include "tests/support/Fakes.h"

namespace varda {

// int{} makes each channel print as a number; a byte-sized channel streamed directly would come
// out as a character.
std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "rgb(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << ")";
}

namespace {

using colors::clGreen;
using colors::clRed;
using colors::clWhite;

// Differs from white and from both marker colours. A column where the marker was erased therefore
// shows up as painted, apart from one that was never touched.
constexpr Rgb kWin{1, 2, 3};

struct TuneRig : test::Rig {
    // Must be declared before clicks, which is built from it: members are constructed in the order
    // of their declaration.
    Spectrum spectrum{ctx};
    ClickToTune clicks{ctx, spectrum};

    TuneRig() { form.windowColour = kWin; }

    // Every pixel of a row clear of the grid that is not white, by column.
    std::map<int, Rgb> paintedRow() {
        // One row is enough for vertical lines. Columns still white are left out, so an untouched
        // image gives an empty map and a test can compare the whole row at once.
        std::map<int, Rgb> row;
        for (int x = 0; x < form.spektrum.width(); ++x) {
            if (form.spektrum.pixel(x, 70) != clWhite) row[x] = form.spektrum.pixel(x, 70);
        }
        return row;
    }
};

// ---- Readouts -----------------------------------------------------------------------------------

struct ReadoutCase {
    std::string name;
    bool wide;
    double tunedFreq, rateScale;
    int specOffset, x, y;
    std::string mx, frel, my;
};
std::ostream& operator<<(std::ostream& os, const ReadoutCase& c) { return os << c.name; }

class Readouts : public ::testing::TestWithParam<ReadoutCase> {};

// The state has to be set before getfreq, which turns the pointer's position into the three texts.
// No press came first, so the movement is not a drag and must not draw a line.
TEST_P(Readouts, ShowFrequencyOffsetAndLevelUnderThePointer) {
    const ReadoutCase& c = GetParam();
    TuneRig rig;
    rig.state.wideSpectrum = c.wide;
    rig.state.tunedFreq = c.tunedFreq;
    rig.state.rateScale = c.rateScale;
    rig.state.specOffset = c.specOffset;
    rig.clicks.getfreq(c.x, c.y);
    EXPECT_EQ(rig.form.text(Ctl::mx), c.mx) << c.name;
    EXPECT_EQ(rig.form.text(Ctl::FREL), c.frel) << c.name;
    EXPECT_EQ(rig.form.text(Ctl::my), c.my) << c.name;
    EXPECT_EQ(rig.form.spektrum.lineCalls, 0) << c.name << ": no drag, nothing drawn";
}

// The wide view starts at 0 Hz and has 7.8125 Hz to a pixel: column 189 is 1476.56 and shows
// 1476Hz, and against a carrier at 1500 it shows -23Hz. The narrow view is centred on the carrier
// at column 256, and its step of about 0.977 Hz grows with rateScale. The level is (148 - y +
// specOffset) div 2, so y = 147 with offset 80 gives 81 div 2 = 40. Fractions are cut towards
// zero, and positions outside the image are computed like the rest.
INSTANTIATE_TEST_SUITE_P(
    Pointer, Readouts,
    ::testing::Values(ReadoutCase{"WideCentre", true, 1010, 1, 80, 256, 0, "2000Hz", "990Hz", "114dB"},
                      ReadoutCase{"WideBelowCarrier", true, 1500, 1, 80, 189, 147, "1476Hz", "-23Hz", "40dB"},
                      ReadoutCase{"NarrowAbove", false, 1000.25, 1, 80, 300, 74, "1043Hz", "42Hz", "77dB"},
                      ReadoutCase{"NarrowBelow", false, 1000.25, 1, 80, 200, 74, "945Hz", "-54Hz", "77dB"},
                      ReadoutCase{"NarrowFastRate", false, 100, 4, 80, 0, 74, "-900Hz", "-1000Hz", "77dB"},
                      ReadoutCase{"CapturedLeftOfImage", true, 0, 1, 80, -10, -10, "-78Hz", "-78Hz", "119dB"},
                      // -1 div 2 is 0, not -1.
                      ReadoutCase{"CapturedBelowImageTruncatesToZero", true, 0, 1, 0, 700, 149, "5468Hz", "5468Hz",
                                  "0dB"},
                      ReadoutCase{"FarBelowImageIsNegative", true, 0, 1, 0, 10, 200, "78Hz", "78Hz", "-26dB"},
                      // An offset from the settings file near the 32-bit limit: (148 + 10 + 2147483646) div 2.
                      ReadoutCase{"LargestOffsetAboveImage", true, 0, 1, 2147483646, 0, -10, "0Hz", "0Hz",
                                  "1073741902dB"},
                      ReadoutCase{"SmallestOffsetBelowImage", true, 0, 1, -2147483647 - 1, 0, 200, "0Hz", "0Hz",
                                  "-1073741850dB"}),
    test::CaseName{});

// ---- Release ------------------------------------------------------------------------------------

struct ReleaseCase {
    std::string name;
    bool wide;
    double tunedFreq, rateScale;
    bool onAir;
    int x;
    // The command left pending: 3 for set-frequency, or the 9 planted by the test when the release
    // is refused.
    std::uint8_t command;
    int hi, lo;
};
std::ostream& operator<<(std::ostream& os, const ReleaseCase& c) { return os << c.name; }

class Release : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(Release, StoresTheFrequencyUnderThePointer) {
    const ReleaseCase& c = GetParam();
    TuneRig rig;
    rig.state.wideSpectrum = c.wide;
    rig.state.tunedFreq = c.tunedFreq;
    rig.state.rateScale = c.rateScale;
    // These values are planted so that a field left alone can be told from one that was written.
    rig.state.pendingCommand = 9;
    rig.state.freqCmdHi = 1;
    rig.state.freqCmdLo = 2;
    rig.state.lastRecalledMemory = 3;
    rig.clicks.drawlines();  // pressed off air
    // Going on air between press and release is the case that matters here: the drag has already
    // begun when the release is refused.
    rig.state.onAir = c.onAir;
    rig.clicks.setfreq(c.x);

    EXPECT_EQ(rig.state.pendingCommand, c.command) << c.name;
    EXPECT_EQ(rig.state.freqCmdHi, c.hi) << c.name;
    EXPECT_EQ(rig.state.freqCmdLo, c.lo) << c.name;
    EXPECT_EQ(rig.state.lastRecalledMemory, 0) << c.name << ": every release, on air too";
    EXPECT_EQ(rig.state.markerDrag, c.onAir) << c.name << ": the drag ends only off air";
    // decayReset is set by a release that is carried out and stays off after a refused one.
    EXPECT_EQ(rig.state.decayReset, !c.onAir) << c.name;
}

// The wide view sends 7.8 Hz to a pixel: column 256 gives 1996.8, cut to 1996 = 7 * 256 + 204,
// while the readout for the same column shows 2000Hz. Column -1 gives -7.8, cut to -7, which is
// 255 and 249 in 16 bits. The narrow rows send the same whole numbers as their readouts.
INSTANTIATE_TEST_SUITE_P(
    Pointer, Release,
    ::testing::Values(ReleaseCase{"WideCentreSends1996", true, 1010, 1, false, 256, 3, 7, 204},
                      ReleaseCase{"NarrowAboveSends1043", false, 1000.25, 1, false, 300, 3, 4, 19},
                      ReleaseCase{"NarrowBelowSends945", false, 1000.25, 1, false, 200, 3, 3, 177},
                      ReleaseCase{"NarrowFastRateSendsMinus900", false, 100, 4, false, 0, 3, 252, 124},
                      ReleaseCase{"CapturedRightOfImage", true, 0, 1, false, 700, 3, 21, 84},
                      ReleaseCase{"CapturedLeftOfImage", true, 0, 1, false, -1, 3, 255, 249},
                      ReleaseCase{"OnAirRefused", true, 1010, 1, true, 256, 9, 1, 2}),
    test::CaseName{});

// ---- The payload split, shared with the memories -------------------------------------------------

struct PayloadCase {
    std::string name;
    std::int32_t frequency;
    int hi, lo;
};
std::ostream& operator<<(std::ostream& os, const PayloadCase& c) { return os << c.name; }

class Payload : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(Payload, HighByteThenLowByteOfTheLow16Bits) {
    const PayloadCase& c = GetParam();
    TerminalState state = runningState();
    requestSetFrequency(state, c.frequency);
    EXPECT_EQ(state.pendingCommand, 3) << c.name;
    EXPECT_EQ(state.freqCmdHi, c.hi) << c.name;
    EXPECT_EQ(state.freqCmdLo, c.lo) << c.name;
}

// 1234 is 4 * 256 + 210. Negative values go out in two's complement: -900 becomes 65536 - 900 =
// 64636, or 252 * 256 + 124. Bits above the low 16 are dropped without an error, so 65536 and the
// lowest 32-bit value both send 0.
INSTANTIATE_TEST_SUITE_P(Frequencies, Payload,
                         ::testing::Values(PayloadCase{"F1234", 1234, 4, 210}, PayloadCase{"Zero", 0, 0, 0},
                                           PayloadCase{"F65535", 65535, 255, 255},
                                           PayloadCase{"F65536LosesBit16", 65536, 0, 0},
                                           PayloadCase{"MinusOne", -1, 255, 255},
                                           PayloadCase{"Minus900", -900, 252, 124},
                                           PayloadCase{"Lowest", std::numeric_limits<std::int32_t>::min(), 0, 0}),
                         test::CaseName{});

// ---- Mouse sequences ----------------------------------------------------------------------------

TEST(ClickToTune, DragMovesTheMarkerAndTheReleaseErasesIt) {
    // The marker has a green line at the pointer and red ones 32 columns to each side. It starts
    // at column 0, so the first move erases 0 and 32, the third line lying outside the image. The
    // second move erases 268, 300 and 332 before the marker stands at 320.
    TuneRig rig;
    rig.clicks.drawlines();
    rig.clicks.getfreq(300, 50);
    rig.clicks.getfreq(320, 50);
    EXPECT_EQ(rig.paintedRow(), (std::map<int, Rgb>{{0, kWin}, {32, kWin}, {268, kWin}, {300, kWin}, {332, kWin},
                                                    {288, clRed}, {320, clGreen}, {352, clRed}}));
    rig.clicks.setfreq(320);
    EXPECT_EQ(rig.paintedRow(), (std::map<int, Rgb>{{0, kWin}, {32, kWin}, {268, kWin}, {300, kWin}, {332, kWin},
                                                    {288, kWin}, {320, kWin}, {352, kWin}}));
    EXPECT_EQ(rig.state.pendingCommand, 3);
    // 320 * 7.8 = 2496.
    EXPECT_EQ(rig.state.freqCmdHi * 256 + rig.state.freqCmdLo, 2496);
}

// Without a move the marker is still at its old place, 150, and that is where it is erased. The
// frequency comes from the column of the release instead: 400 * 7.8 = 3120. markerX itself does
// not change.
TEST(ClickToTune, ClickWithoutMoveErasesTheOldMarkerAndTunes) {
    TuneRig rig;
    rig.state.markerX = 150;
    rig.clicks.drawlines();
    rig.clicks.setfreq(400);
    EXPECT_EQ(rig.paintedRow(), (std::map<int, Rgb>{{118, kWin}, {150, kWin}, {182, kWin}}));
    EXPECT_EQ(rig.state.markerX, 150);
    EXPECT_EQ(rig.state.freqCmdHi * 256 + rig.state.freqCmdLo, 3120);
}

TEST(ClickToTune, DragReleasedOnAirGoesOnUntilAReleaseOffAir) {
    TuneRig rig;
    rig.state.tunedFreq = 1010;  // carrier at 129
    rig.clicks.drawlines();
    rig.clicks.getfreq(300, 50);
    rig.state.onAir = true;
    // The refused release leaves markerDrag set, so the moves and frames that follow still treat
    // the marker as being dragged.
    rig.clicks.setfreq(300);
    EXPECT_EQ(rig.state.pendingCommand, 0) << "refused on air";
    rig.clicks.getfreq(350, 50);  // no button held, the marker still follows
    rig.spectrum.drawSpectrumFrame();
    EXPECT_EQ(rig.form.spektrum.columnsWith(70, clGreen), std::vector<int>{350}) << "frames show the marker";
    EXPECT_EQ(rig.form.spektrum.columnsWith(70, clRed), (std::vector<int>{318, 382})) << "and no carrier";

    rig.state.onAir = false;
    rig.clicks.setfreq(350);
    EXPECT_EQ(rig.state.pendingCommand, 3);
    // The column of this second release counts, not that of the refused one: 350 * 7.8 = 2730.
    EXPECT_EQ(rig.state.freqCmdHi * 256 + rig.state.freqCmdLo, 2730);
    EXPECT_TRUE(rig.form.spektrum.columnsWith(70, clGreen).empty());
    EXPECT_FALSE(rig.state.markerDrag);
}

// The press itself is refused on air, so the move after it draws nothing. The readout is still
// updated: 300 * 7.8125 = 2343.75, shown as 2343Hz.
TEST(ClickToTune, PressOnAirStartsNoDragButTheReadoutsFollow) {
    TuneRig rig;
    rig.state.onAir = true;
    rig.clicks.drawlines();
    rig.clicks.getfreq(300, 50);
    EXPECT_FALSE(rig.state.markerDrag);
    EXPECT_EQ(rig.form.spektrum.lineCalls, 0);
    EXPECT_EQ(rig.form.text(Ctl::mx), "2343Hz");
}

// ---- Tuning steps -------------------------------------------------------------------------------

struct StepCase {
    std::string name;
    // Takes the whole object, so that a row can run one key or a sequence of calls.
    std::function<void(ClickToTune&)> act;
    bool onAir;
    std::uint8_t command;
};
std::ostream& operator<<(std::ostream& os, const StepCase& c) { return os << c.name; }

class Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Steps, StoreTheirCodeOnly) {
    const StepCase& c = GetParam();
    TuneRig rig;
    rig.state.onAir = c.onAir;
    rig.state.freqCmdHi = 1;
    rig.state.freqCmdLo = 2;
    c.act(rig.clicks);
    EXPECT_EQ(rig.state.pendingCommand, c.command) << c.name;
    // A row that ends in a set-frequency command writes its own payload, so the planted 1 * 256 +
    // 2 = 258 is expected only after the steps.
    if (c.command != 3) {
        EXPECT_EQ(rig.state.freqCmdHi * 256 + rig.state.freqCmdLo, 258) << c.name << ": payload untouched";
    }
}

// The arrows of FTUNE share their codes with F11 and F12: 7 up and 8 down. Unlike a release on the
// spectrum, a step is accepted on air.
INSTANTIATE_TEST_SUITE_P(
    Keys, Steps,
    ::testing::Values(StepCase{"FtuneRightArrow", [](ClickToTune& tune) { tune.FTUNEClick(true); }, false, 7},
                      StepCase{"FtuneLeftArrow", [](ClickToTune& tune) { tune.FTUNEClick(false); }, false, 8},
                      StepCase{"F9", [](ClickToTune& tune) { tune.N1Click(); }, false, 5},
                      StepCase{"F10", [](ClickToTune& tune) { tune.N2Click(); }, false, 6},
                      StepCase{"F11", [](ClickToTune& tune) { tune.FastUp1Click(); }, false, 7},
                      StepCase{"F12", [](ClickToTune& tune) { tune.FastDown1Click(); }, false, 8},
                      StepCase{"F9NotRefusedOnAir", [](ClickToTune& tune) { tune.N1Click(); }, true, 5},
                      StepCase{"F9ThenClickLeavesOnlyTheClick",
                               [](ClickToTune& tune) {
                                   // Only one command can be pending, so the 5 stored by this step
                                   // is replaced by the 3 of the release.
                                   tune.N1Click();
                                   tune.drawlines();
                                   tune.setfreq(256);
                               },
                               false, 3}),
    test::CaseName{});

}  // namespace
}  // namespace varda
