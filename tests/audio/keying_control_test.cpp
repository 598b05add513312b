// When the transmitter is keyed and released, on a clock the test advances and a PTT line that
// records what it was told (and can be made to fail, as a lost rigctld does).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/KeyingControl.h"

namespace {

using varda::audio::KeyingControl;
using varda::audio::KeyingTiming;

struct LineLog {
    std::vector<std::pair<long long, bool>> sets;  // when, keyed
    int checks = 0;
    bool checkFails = false;
};

class RecordingLine : public varda::audio::PttLine {
public:
    RecordingLine(LineLog& log, const long long& clock) : m_log(log), m_clock(clock) {}
    bool set(bool keyed, std::string&) override {
        m_log.sets.emplace_back(m_clock, keyed);
        return true;
    }
    bool check(bool, std::string& error) override {
        ++m_log.checks;
        if (m_log.checkFails) error = "rigctld closed the connection";
        return !m_log.checkFails;
    }
    std::string describe() const override { return "recording"; }

private:
    LineLog& m_log;
    const long long& m_clock;
};

constexpr long long kMs = 1000;
constexpr long long kPlayback = 200 * kMs;  // the sound card's playback buffer

class KeyingControlTest : public ::testing::Test {
protected:
    std::unique_ptr<KeyingControl> make(long long limit = 600'000 * kMs, long long pollStep = 0) {
        KeyingTiming timing;
        timing.leadMicros = 40 * kMs;
        timing.tailMicros = 30 * kMs;
        timing.limitMicros = limit;
        timing.pollMicros = pollStep;
        return std::make_unique<KeyingControl>(
            std::make_unique<RecordingLine>(line, clock), timing,
            varda::audio::KeyingHooks{[this] { return clock; }, [] { return kPlayback; },
                                      [this](bool muted) { mutes.push_back(muted); },
                                      [this](const std::string& m) { messages.push_back(m); }});
    }
    // Runs the control's loop in steps (10 ms blocks by default) up to `until`.
    void runTo(KeyingControl& control, long long until, long long step = 10 * kMs) {
        while (clock < until) {
            clock += step;
            control.poll();
        }
    }

    long long clock = 0;
    LineLog line;
    std::vector<bool> mutes;
    std::vector<std::string> messages;
};

// Audio handed over at t is heard at t + lead + playback: the key goes on `lead` before the first
// sample is heard, and off `tail` after the last one.
TEST_F(KeyingControlTest, KeysLeadBeforeTheAudioIsHeardAndReleasesTailAfterIt) {
    auto control = make();
    clock = 1000 * kMs;
    control->setKeyed(true);
    EXPECT_TRUE(line.sets.empty()) << "keyed while the buffer still plays receive-time silence";
    runTo(*control, 3000 * kMs);
    control->setKeyed(false);
    runTo(*control, 4000 * kMs);
    ASSERT_EQ(line.sets.size(), 2U);
    EXPECT_EQ(line.sets[0], std::make_pair(1000 * kMs + kPlayback, true));
    EXPECT_EQ(line.sets[1], std::make_pair(3000 * kMs + kPlayback + 40 * kMs + 30 * kMs, false));
}

// Polled every 20 ms, out of step with the moment the key is due: it goes on within the 20 ms before
// that moment, so the lead is kept whole, at most 20 ms longer.
TEST_F(KeyingControlTest, KeysEarlyRatherThanLateWhenPolledInSteps) {
    for (const long long phase : {0 * kMs, 7 * kMs, 19 * kMs}) {
        line.sets.clear();
        clock = 1000 * kMs;
        auto control = make(600'000 * kMs, 20 * kMs);
        control->setKeyed(true);
        clock += phase;  // the polls' phase against the over's start
        control->poll();
        runTo(*control, 2000 * kMs, 20 * kMs);
        ASSERT_EQ(line.sets.size(), 1U) << phase;
        const long long due = 1000 * kMs + kPlayback;
        EXPECT_LE(line.sets[0].first, due) << "phase " << phase;
        EXPECT_GE(line.sets[0].first, due - 20 * kMs) << "phase " << phase;
    }
}

TEST_F(KeyingControlTest, AnOverStartingWithinTheTailKeepsTheTransmitterOn) {
    auto control = make();
    control->setKeyed(true);
    runTo(*control, 1000 * kMs);
    control->setKeyed(false);
    runTo(*control, 1100 * kMs);
    control->setKeyed(true);
    runTo(*control, 2000 * kMs);
    ASSERT_EQ(line.sets.size(), 1U);
    EXPECT_TRUE(line.sets[0].second);
}

TEST_F(KeyingControlTest, TheTimeLimitReleasesAndMutesUntilTheOverEnds) {
    auto control = make(5000 * kMs);
    control->setKeyed(true);
    runTo(*control, 10'000 * kMs);
    ASSERT_EQ(line.sets.size(), 2U);
    EXPECT_EQ(line.sets[1], std::make_pair(kPlayback + 5000 * kMs, false));
    EXPECT_TRUE(control->overCut());
    EXPECT_EQ(mutes, (std::vector<bool>{false, true}));
    EXPECT_NE(std::find_if(messages.begin(), messages.end(),
                           [](const std::string& m) { return m.find("time limit") != std::string::npos; }),
              messages.end());
    // The next over is a fresh one, with the full time.
    control->setKeyed(false);
    control->setKeyed(true);
    runTo(*control, 11'000 * kMs);
    EXPECT_FALSE(control->overCut());
    EXPECT_TRUE(control->keyed());
}

TEST_F(KeyingControlTest, ReleaseAndDestructionUnkeyAtOnce) {
    auto control = make();
    control->setKeyed(true);
    runTo(*control, 1000 * kMs);
    control->release();
    ASSERT_EQ(line.sets.back(), std::make_pair(1000 * kMs, false));
    control->setKeyed(true);
    runTo(*control, 2000 * kMs);
    ASSERT_TRUE(line.sets.back().second);
    control.reset();
    EXPECT_EQ(line.sets.back(), std::make_pair(2000 * kMs, false));
}

TEST_F(KeyingControlTest, AFailedCheckWhileKeyedIsAFault) {
    auto control = make();
    runTo(*control, 3000 * kMs);
    EXPECT_GE(line.checks, 2) << "the keying is checked every second, keyed or not";
    line.checkFails = true;
    runTo(*control, 5000 * kMs);
    EXPECT_TRUE(control->fault().empty()) << "an unkeyed radio is no fault";
    control->setKeyed(true);
    runTo(*control, 7000 * kMs);
    EXPECT_NE(control->fault().find("rigctld"), std::string::npos);
}

}  // namespace
