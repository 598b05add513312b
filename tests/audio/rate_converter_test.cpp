// The rate conversion between the sound card and the modem: the receive path's step down from 48 kHz
// keeps the modem's band and stops what would fold into it, however the card hands its audio over.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "audio/RateConverter.h"

namespace {

using varda::audio::RateConverter;

std::vector<float> tone(double hz, double rate, std::size_t n) {
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return x;
}

// Converts one second of `in` in pieces of `piece` samples.
std::vector<float> convert(RateConverter& c, const std::vector<float>& in, std::size_t piece) {
    std::vector<float> out;
    for (std::size_t i = 0; i < in.size(); i += piece)
        c.process(std::span<const float>(in).subspan(i, std::min(piece, in.size() - i)), out);
    return out;
}

// The output's power against a full-scale sine's, in dB, the filter's start skipped.
double gainDb(const std::vector<float>& out) {
    double power = 0.0;
    for (std::size_t i = 1000; i < out.size(); ++i) power += static_cast<double>(out[i]) * out[i];
    return 10.0 * std::log10(power / static_cast<double>(out.size() - 1000) / 0.5);
}

struct Tone {
    const char* name;
    double ratio;  // output over input at 48 kHz in
    double hz;
    double lowDb, highDb;
};

class RateConverterTone : public testing::TestWithParam<Tone> {};

TEST_P(RateConverterTone, HasItsGain) {
    const Tone& t = GetParam();
    RateConverter c(t.ratio);
    const std::vector<float> out = convert(c, tone(t.hz, 48000.0, 48000), 77);
    EXPECT_NEAR(static_cast<double>(out.size()), 48000.0 * t.ratio, 2.0);
    const double gain = gainDb(out);
    EXPECT_GE(gain, t.lowDb);
    EXPECT_LE(gain, t.highDb);
}

// Flat within 0.05 dB to 3.4 kHz; 60 dB or more down from 4.6 kHz, where a tone would fold back to
// 3.4 kHz and below. The clock-corrected step (not a whole number) keeps the multi-stage resampler.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateConverterTone,
    testing::Values(Tone{"Passes300Hz", 1.0 / 6.0, 300.0, -0.05, 0.05}, Tone{"Passes1kHz", 1.0 / 6.0, 1000.0, -0.05, 0.05},
                    Tone{"Passes3k4Hz", 1.0 / 6.0, 3400.0, -0.05, 0.05}, Tone{"Stops4k6Hz", 1.0 / 6.0, 4600.0, -200.0, -60.0},
                    Tone{"Stops7kHz", 1.0 / 6.0, 7000.0, -200.0, -60.0}, Tone{"Stops20kHz", 1.0 / 6.0, 20000.0, -200.0, -60.0},
                    Tone{"CorrectedPasses1kHz", 1.0 / 6.0 * (1.0 - 104e-6), 1000.0, -0.05, 0.05},
                    Tone{"CorrectedStops7kHz", 1.0 / 6.0 * (1.0 - 104e-6), 7000.0, -200.0, -60.0}),
    [](const testing::TestParamInfo<Tone>& row) { return std::string(row.param.name); });

TEST(RateConverter, StepsDownTheSameInAnyPieces) {
    const std::vector<float> in = tone(1234.5, 48000.0, 48000);
    RateConverter whole(1.0 / 6.0);
    const std::vector<float> reference = convert(whole, in, in.size());
    ASSERT_EQ(reference.size(), 8000U);
    for (const std::size_t piece : {1U, 5U, 6U, 7U, 960U, 1001U}) {
        RateConverter c(1.0 / 6.0);
        const std::vector<float> out = convert(c, in, piece);
        ASSERT_EQ(out.size(), reference.size()) << piece;
        for (std::size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], reference[i]) << "piece " << piece << ", sample " << i;
    }
}

}  // namespace
