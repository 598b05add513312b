// The band's impairments on their own: the two-path fading channel keeps the signal's power on
// average while fading it deeply from moment to moment, at the pace its Doppler spread sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "band/FadingChannel.h"
#include "tests/support/CaseName.h"

namespace varda::modem {

using namespace band;
namespace {

struct FadingCase {
    std::string name;
    FadingProfile profile;
    double minFadesPerMinute;  // drops 10 dB below the mean, counted once each
    double maxFadesPerMinute;
};

std::ostream& operator<<(std::ostream& os, const FadingCase& c) { return os << c.name; }

class Fading : public ::testing::TestWithParam<FadingCase> {};

// Ten minutes of a steady 1 kHz tone, its power measured every 0.1 s. The mean stays within 1.5 dB
// of the tone's (the sum of 32 phasors per path wanders around its mean for minutes at 0.1 Hz); a
// Rayleigh-like gain falls 10 dB below its mean a tenth of the time, in fades about as many per
// minute (about 3 good, 15 moderate with this seed; bounds a factor of three either side).
TEST_P(Fading, KeepsThePowerOnAverageAndFadesAtItsPace) {
    const FadingCase& c = GetParam();
    constexpr double kRate = kSampleRate;
    constexpr std::size_t kBlock = 800;
    FadingChannel channel(c.profile, 7, kRate);
    std::vector<float> block(kBlock);
    double phase = 0.0, sum = 0.0;
    std::vector<double> powers;
    for (int b = 0; b < 6000; ++b) {
        for (float& x : block) {
            x = static_cast<float>(std::sin(phase));
            phase = std::fmod(phase + 2.0 * std::numbers::pi * 1000.0 / kRate, 2.0 * std::numbers::pi);
        }
        channel.process(block.data(), block.size());
        double p = 0.0;
        for (float x : block) p += static_cast<double>(x) * x;
        powers.push_back(p / kBlock / 0.5);
        sum += powers.back();
    }
    const double mean = sum / static_cast<double>(powers.size());
    EXPECT_NEAR(10.0 * std::log10(mean), 0.0, 1.5) << c.name;
    int fades = 0;
    bool inFade = false;
    for (double p : powers) {
        const bool deep = p < 0.1 * mean;
        if (deep && !inFade) ++fades;
        inFade = deep;
    }
    EXPECT_GE(fades / 10.0, c.minFadesPerMinute) << c.name;
    EXPECT_LE(fades / 10.0, c.maxFadesPerMinute) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Profiles, Fading,
                         ::testing::Values(FadingCase{"Good", FadingProfile::good(), 1.0, 9.0},
                                           FadingCase{"Moderate", FadingProfile::moderate(), 5.0, 45.0}),
                         varda::test::CaseName{});

}  // namespace
}  // namespace varda::modem
