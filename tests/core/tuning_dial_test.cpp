// The tuning indicator: needle end points and the erase-then-draw order on the Tuning image.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/support/CaseName.h"

#include "display/TuningDial.h"
#include "tests/support/Fakes.h"

namespace varda {
namespace {

struct NeedleCase {
    std::string name;
    std::uint8_t sample;
    int endX, endY;  // the end point, which the needle leaves out
    int lastX, lastY;  // a pixel next to the end that the needle covers
};

std::ostream& operator<<(std::ostream& os, const NeedleCase& c) { return os << c.name; }

class NeedleTable : public ::testing::TestWithParam<NeedleCase> {};

TEST_P(NeedleTable, PointsWhereTheSampleSays) {
    test::Rig rig;
    TuningDial dial(rig.ctx);
    dial.drawNeedle(GetParam().sample);  // on the white image, so the end pixel can be told apart
    const auto& c = GetParam();
    const auto& canvas = rig.form.tuning;
    EXPECT_EQ(canvas.pixel(33, 33), colors::clBlack) << c.name << ": the first pixel is drawn";
    EXPECT_EQ(canvas.pixel(c.lastX, c.lastY), colors::clBlack) << c.name;
    if (canvas.inside(c.endX, c.endY)) {
        EXPECT_NE(canvas.pixel(c.endX, c.endY), colors::clBlack) << c.name << ": the last pixel is not drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, NeedleTable,
                         ::testing::Values(NeedleCase{"Up158", 158, 33, 0, 33, 1},
                                           NeedleCase{"Down218", 218, 33, 65, 33, 64},
                                           NeedleCase{"Left128", 128, 0, 32, 1, 32},
                                           NeedleCase{"Down98", 98, 32, 65, 32, 64},
                                           NeedleCase{"Zero", 0, 2, 46, 4, 45}),
                         test::CaseName{});

TEST(TuningDial, AnglesOfTheQuarterTurns) {
    EXPECT_NEAR(TuningDial::angleOf(128), -3.14, 1e-12);
    EXPECT_NEAR(TuningDial::angleOf(188), 0.0, 1e-12);
    EXPECT_NEAR(TuningDial::angleOf(0), -9.83867, 1e-5);
}

TEST(TuningDial, EachSampleErasesThePreviousNeedle) {
    test::Rig rig;
    TuningDial dial(rig.ctx);
    dial.drawDial();
    dial.drawNeedle(158);  // up
    dial.drawNeedle(218);  // down
    EXPECT_EQ(rig.form.tuning.pixel(33, 10), colors::clWhite) << "the up needle is gone";
    EXPECT_EQ(rig.form.tuning.pixel(33, 50), colors::clBlack);
    EXPECT_DOUBLE_EQ(rig.state.needleAngle, TuningDial::angleOf(218));
}

TEST(TuningDial, ErasesInTheWindowColour) {
    test::Rig rig;
    rig.form.windowColour = Rgb{10, 20, 30};
    TuningDial dial(rig.ctx);
    dial.drawDial();
    dial.drawNeedle(158);
    dial.drawNeedle(218);
    EXPECT_EQ(rig.form.tuning.pixel(33, 10), (Rgb{10, 20, 30}));
}

// The dial is drawn through the same ellipse rule as the window's image, so its shape is checked here
// once: a closed ring touching the middle of each edge, filled white, mirror-symmetric both ways.
TEST(TuningDial, CircleIsAClosedSymmetricRing) {
    test::Rig rig;
    rig.form.tuning.fill(colors::clRed);
    TuningDial(rig.ctx).drawDial();
    const test::PixelCanvas& dial = rig.form.tuning;
    constexpr int kLast = TuningDial::kSize - 1;
    for (int y = 0; y <= kLast; ++y) {
        for (int x = 0; x <= kLast; ++x) {
            ASSERT_EQ(dial.pixel(x, y), dial.pixel(kLast - x, y)) << x << "," << y;
            ASSERT_EQ(dial.pixel(x, y), dial.pixel(x, kLast - y)) << x << "," << y;
        }
        // Every row is one painted run that starts and ends on the ring: the outline has no gap.
        std::vector<int> painted;
        for (int x = 0; x <= kLast; ++x) {
            if (dial.pixel(x, y) != colors::clRed) painted.push_back(x);
        }
        ASSERT_FALSE(painted.empty()) << "row " << y;
        EXPECT_EQ(painted.back() - painted.front() + 1, static_cast<int>(painted.size())) << "row " << y;
        EXPECT_EQ(dial.pixel(painted.front(), y), colors::clBlack) << "row " << y;
    }
    const std::pair<int, int> edgeMiddles[] = {{0, 32}, {32, 0}, {kLast, 33}, {33, kLast}};
    for (const auto& [x, y] : edgeMiddles) {
        EXPECT_EQ(dial.pixel(x, y), colors::clBlack) << x << "," << y;
    }
    EXPECT_EQ(dial.pixel(0, 0), colors::clRed) << "the corners lie outside the circle";
    EXPECT_EQ(dial.pixel(33, 33), colors::clWhite);
}

TEST(TuningDial, ReopeningLeavesACleanCircle) {
    test::Rig rig;
    TuningDial dial(rig.ctx);
    dial.drawDial();
    dial.drawNeedle(200);
    const int outline = rig.form.tuning.count(colors::clBlack);
    dial.drawDial();
    EXPECT_LT(rig.form.tuning.count(colors::clBlack), outline) << "the needle inside the circle is wiped";
    EXPECT_EQ(rig.form.tuning.pixel(33, 33), colors::clWhite);
    EXPECT_EQ(rig.form.tuning.pixel(0, 33), colors::clBlack) << "outline on the left edge";
}

}  // namespace
}  // namespace varda
