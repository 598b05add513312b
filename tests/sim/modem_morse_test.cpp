// The Morse keyer for the station identification: the code table and the timing at 20 wpm.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modem/MorseKeyer.h"
#include "tests/support/CaseName.h"

namespace varda::modem {

namespace {

struct PatternCase {
    std::string name;
    char c;
    std::string pattern;
};

std::ostream& operator<<(std::ostream& os, const PatternCase& c) { return os << c.name; }

class MorsePatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(MorsePatterns, AsInTheCode) { EXPECT_EQ(MorseKeyer::pattern(GetParam().c), GetParam().pattern) << GetParam().name; }

INSTANTIATE_TEST_SUITE_P(Characters, MorsePatterns,
                         ::testing::Values(PatternCase{"A", 'A', ".-"}, PatternCase{"LowerQ", 'q', "--.-"},
                                           PatternCase{"Zero", '0', "-----"}, PatternCase{"Nine", '9', "----."},
                                           PatternCase{"Slash", '/', "-..-."}, PatternCase{"HashHasNone", '#', ""}),
                         test::CaseName{});

// Seconds during which the keyed tone is above half its amplitude.
double secondsOn(const std::vector<float>& audio, double amplitude) {
    // The envelope from the tone's peaks: a sample is "on" when a peak near it passes half height.
    std::size_t on = 0;
    const std::size_t window = 8;  // one cycle of 1000 Hz
    for (std::size_t i = 0; i + window <= audio.size(); ++i) {
        float peak = 0.0f;
        for (std::size_t j = 0; j < window; ++j) peak = std::max(peak, std::abs(audio[i + j]));
        if (peak > 0.5 * amplitude) ++on;
    }
    return static_cast<double>(on) / kSampleRate;
}

struct TimingCase {
    std::string name;
    std::string text;
    double onUnits;     // dots and dashes
    double totalUnits;  // until the last element ends (the tone then rings down for 5 ms)
};

std::ostream& operator<<(std::ostream& os, const TimingCase& c) { return os << c.name; }

class MorseTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(MorseTiming, KeysAtTwentyWordsPerMinute) {
    const auto& c = GetParam();
    MorseKeyer keyer(kSampleRate);
    keyer.setFrequency(1000.0);
    keyer.setAmplitude(0.5);
    keyer.send(c.text);
    std::vector<float> audio;
    while (keyer.active() && audio.size() < static_cast<std::size_t>(kSampleRate) * 60u) {
        audio.resize(audio.size() + 80, 0.0f);
        keyer.addTo(audio.data() + audio.size() - 80, 80);
    }
    const double unit = 0.06;
    // Within 10 ms: the soft edges and the 10 ms blocks the audio is made in.
    EXPECT_NEAR(secondsOn(audio, 0.5), c.onUnits * unit, 0.01) << c.name;
    EXPECT_NEAR(static_cast<double>(audio.size()) / kSampleRate, c.totalUnits * unit + 0.005, 0.01) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Texts, MorseTiming,
                         ::testing::Values(
                             TimingCase{"E", "E", 1, 1},
                             // PARIS and a word gap are the 50 units that define the speed; the
                             // keyer does not wait out the final 7 units of silence.
                             TimingCase{"Paris", "PARIS ", 22, 43},
                             TimingCase{"NothingToKey", "#", 0, 0}),
                         test::CaseName{});

}  // namespace
}  // namespace varda::modem
