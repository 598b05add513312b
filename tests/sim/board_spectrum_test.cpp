// The spectrum frames: a tone lands in the bin its frequency gives in each view (bin 0 is the centre
// of the view, natural FFT order), and a band of noise alone is flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "protocol/CommandCodes.h"
#include "board/Board.h"
#include "board/SpectrumAnalyzer.h"
#include "tests/support/CaseName.h"
#include "tests/sim/board_support/ScriptedTerminal.h"

namespace varda::board {

using namespace band;
using namespace modem;
using namespace protocol;
namespace {

// Display column of a bin as the terminal draws it.
int displayX(std::size_t bin) { return bin < 256 ? static_cast<int>(bin) + 256 : static_cast<int>(bin) - 256; }

struct ToneCase {
    std::string name;
    SpectrumView view;
    double tunedHz;
    double rateScale;
    double toneHz;
    int expectedBin;  // -1: the tone is outside the view and must not stand out
};

class SpectrumTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(SpectrumTone, LandsInItsBin) {
    const ToneCase& c = GetParam();
    SpectrumAnalyzer analyzer;
    analyzer.setView(c.view, c.tunedHz, c.rateScale);
    std::mt19937_64 rng(3);
    std::normal_distribution<float> noise(0.0f, 0.001f);
    std::vector<float> block(80);
    double phase = 0.0;
    // Enough audio to fill the slowest view (250 samples/s) twice over.
    for (int n = 0; n < 500; ++n) {
        for (float& v : block) {
            v = static_cast<float>(0.3 * std::sin(phase)) + noise(rng);
            phase += 2.0 * std::numbers::pi * c.toneHz / modem::kSampleRate;
        }
        analyzer.process(block.data(), block.size());
    }
    ASSERT_TRUE(analyzer.ready());
    const auto levels = analyzer.frame();
    const auto peak = static_cast<int>(std::max_element(levels.begin(), levels.end()) - levels.begin());
    std::vector<std::uint8_t> sorted(levels.begin(), levels.end());
    std::nth_element(sorted.begin(), sorted.begin() + 256, sorted.end());
    const int floor = sorted[256];
    if (c.expectedBin < 0) {
        // A tone outside the view folds back only through the decimation filter's stop band: at least
        // 50 dB below where it would stand inside (84), which puts it under any real noise floor.
        EXPECT_LT(levels[static_cast<std::size_t>(peak)], 84 - 50) << "peak at bin " << peak;
        return;
    }
    EXPECT_EQ(peak, c.expectedBin) << "display x " << displayX(static_cast<std::size_t>(peak));
    // A tone of amplitude 0.3 is -16.5 dB against a full-scale complex tone, so about 84 on the scale.
    EXPECT_NEAR(levels[static_cast<std::size_t>(peak)], 84, 3);
    EXPECT_GT(levels[static_cast<std::size_t>(peak)] - floor, 40);
}

INSTANTIATE_TEST_SUITE_P(
    Views, SpectrumTone,
    ::testing::Values(
        // Wide: 7.8125 Hz per bin around 2000 Hz; 1500 Hz is bin 448, drawn at x = 192.
        ToneCase{"Wide1500AtX192", SpectrumView::Wide, 1000.0, 1.0, 1500.0, 448},
        ToneCase{"Wide2000IsBin0", SpectrumView::Wide, 1000.0, 1.0, 2000.0, 0},
        ToneCase{"Wide3000", SpectrumView::Wide, 1000.0, 1.0, 3000.0, 128},
        ToneCase{"Wide500", SpectrumView::Wide, 1000.0, 1.0, 500.0, 320},
        // Narrow: 0.9765625 x rateScale Hz per bin around the tuned frequency.
        ToneCase{"NarrowAbove", SpectrumView::Narrow, 1000.0, 1.0, 1000.0 + 21 * 0.9765625, 21},
        ToneCase{"NarrowBelow", SpectrumView::Narrow, 1000.0, 1.0, 1000.0 - 30 * 0.9765625, 482},
        ToneCase{"NarrowHalfRate", SpectrumView::Narrow, 1500.0, 0.5, 1500.0 + 40 * 0.48828125, 40},
        ToneCase{"NarrowRate1_43", SpectrumView::Narrow, 800.0, 1.43, 800.0 - 25 * 0.9765625 * 1.43, 487},
        ToneCase{"NarrowFourfold", SpectrumView::Narrow, 1500.0, 4.0, 1500.0 + 50 * 3.90625, 50},
        ToneCase{"NarrowToneOutsideTheView", SpectrumView::Narrow, 1000.0, 1.0, 1400.0, -1}),
    varda::test::CaseName{});

TEST(SpectrumNoise, NoiseOnlyBandIsFlat) {
    SpectrumAnalyzer analyzer;
    analyzer.setView(SpectrumView::Wide, 1000.0, 1.0);
    std::mt19937_64 rng(9);
    std::normal_distribution<float> noise(0.0f, 0.03f);
    std::vector<float> block(1024);
    std::vector<double> mean(SpectrumAnalyzer::kBins, 0.0);
    const int frames = 300;
    for (int f = 0; f < frames; ++f) {
        for (float& v : block) v = noise(rng);
        analyzer.process(block.data(), block.size());  // 128 ms: frames do not overlap
        const auto levels = analyzer.frame();
        for (std::size_t k = 0; k < levels.size(); ++k) mean[k] += levels[k] / static_cast<double>(frames);
    }
    // 200 to 3800 Hz: the edges at 0 and 4 kHz fall off with the decimation filter.
    std::vector<double> inBand;
    for (std::size_t k = 0; k < SpectrumAnalyzer::kBins; ++k) {
        const double hz = 2000.0 + (k < 256 ? static_cast<double>(k) : static_cast<double>(k) - 512.0) * 7.8125;
        if (hz >= 200.0 && hz <= 3800.0) inBand.push_back(mean[k]);
    }
    std::vector<double> sorted = inBand;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    // Each bin's dB level scatters by about 5.6 dB per frame; over 300 frames the mean scatters by
    // about 0.3 dB, so 2 dB holds the widest of 460 bins with a wide margin.
    EXPECT_LT(sorted.back() - median, 2.0);
    EXPECT_LT(median - sorted.front(), 2.0);
    // The default noise sits near 40 on the level scale (inside the terminal's drawing range).
    EXPECT_NEAR(median, 38.0, 4.0);
}

TEST(SpectrumLine, MorseToneAt1500ShowsAtX192InTheTerminalsStore) {
    test::BoardOnBand rig;
    Board& board = rig.board;
    test::ScriptedTerminal terminal(board);
    terminal.queueCommand(cmdSpecWide);
    terminal.queueCommandReply({0, cmdSetFreq, 0x05, 0xDC});
    terminal.queueCommandReply({0, cmdCallsign, 'Q', '0', 'O', 'P', 'R', 0, 255});
    terminal.queueCommand(cmdCwIdNow);
    terminal.run(6.0);
    ASSERT_GT(terminal.spectra.size(), 20u);
    int strongest = 0;
    std::size_t at = 0;
    for (const auto& levels : terminal.spectra) {
        for (std::size_t k = 0; k < levels.size(); ++k) {
            if (levels[k] > strongest) {
                strongest = levels[k];
                at = k;
            }
        }
    }
    EXPECT_EQ(displayX(at), 192);
    EXPECT_GT(strongest, 70);
}

}  // namespace
}  // namespace varda::board
