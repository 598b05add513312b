// The band as the operator meets it: stations at made-up callsigns work each other in the modes of
// the family, inside 300..3700 Hz, and tuning to one makes its text come out of the board.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "protocol/CommandCodes.h"
#include "band/Band.h"
#include "board/Board.h"
#include "tests/support/CaseName.h"
#include "tests/sim/board_support/ScriptedTerminal.h"

namespace varda::board {

using namespace band;
using namespace modem;
using namespace protocol;
namespace {

// Frequencies are checked at intervals while the band runs, since stations can move; callsigns are
// read once at the end.
TEST(Band, StationsAreMadeUpAndStayInsideTheBand) {
    BandOptions options;
    options.stations = 12;
    options.seed = 4;
    Band band(options);
    std::vector<float> block(80);
    std::set<std::string> calls;
    int transmitting = 0;
    // 12000 blocks of 80 samples in two minutes make 10 ms a block, so the checks at every 500th
    // block are five seconds apart.
    for (int i = 0; i < 12000; ++i) {  // two minutes
        band.render(block.data(), block.size());
        if (i % 500 != 0) continue;
        for (std::size_t s = 0; s < band.stationCount(); ++s) {
            const Station& st = band.station(s);
            EXPECT_GE(st.frequency(), 300.0);
            EXPECT_LE(st.frequency(), 3700.0);
            transmitting += st.busy() ? 1 : 0;
        }
    }
    for (std::size_t s = 0; s < band.stationCount(); ++s) {
        const std::string& call = band.station(s).callsign();
        EXPECT_EQ(call[0], 'Q') << call;
        EXPECT_TRUE(call.size() == 4 || call.size() == 5) << call;
        calls.insert(call);
    }
    // The set drops duplicates, so its size matches the number of stations only if no callsign
    // occurs twice.
    EXPECT_EQ(calls.size(), band.stationCount()) << "callsigns are unique";
    // 24 samples of 12 stations give 288 observations; more than 24 busy ones means more than one
    // station sending at a time on average.
    EXPECT_GT(transmitting, 24) << "the band is busy, not silent";
}

TEST(Band, SameSeedSameBand) {
    BandOptions options;
    options.seed = 99;
    Band a(options);
    Band b(options);
    std::vector<float> x(80);
    std::vector<float> y(80);
    for (int i = 0; i < 500; ++i) {
        a.render(x.data(), x.size());
        b.render(y.data(), y.size());
    }
    // The buffers are overwritten by each render, so this compares the 500th block, five seconds
    // in, float for float.
    EXPECT_EQ(x, y);
}

struct ListenCase {
    std::string name;
    bool operatorOnAir;
    bool moves;
};

// Lets GoogleTest print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const ListenCase& c) { return os << c.name; }

class ListensBeforeCalling : public ::testing::TestWithParam<ListenCase> {};

// The band's first station calls within half a second, at the frequency it was given unless an over
// is going on there; several seeds, since each places it elsewhere.
TEST_P(ListensBeforeCalling, NoCqOnTopOfTheOperator) {
    const ListenCase& c = GetParam();
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        BandOptions options;
        options.stations = 1;
        options.seed = seed;
        Band band(options);
        // Read before the first render, because the station may move when it starts to call.
        const double given = band.station(0).frequency();
        band.listeningAt(given + 20.0);
        band.setKeyed(c.operatorOnAir);
        std::vector<float> block(80);
        // One second, twice the time within which the first call starts.
        for (int i = 0; i < 100; ++i) band.render(block.data(), block.size());
        ASSERT_TRUE(band.station(0).busy()) << "seed " << seed;
        const double moved = std::abs(band.station(0).frequency() - given);
        if (c.moves) {
            // The distance is measured from the operator, who is 20 Hz above the given frequency:
            // a station moving down needs 130 Hz, one moving up 170 Hz.
            EXPECT_GE(std::abs(band.station(0).frequency() - (given + 20.0)), 150.0) << "seed " << seed;
        } else {
            // Exactly zero: listening nearby without transmitting must leave the frequency
            // untouched.
            EXPECT_EQ(moved, 0.0) << "seed " << seed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operator, ListensBeforeCalling,
                         ::testing::Values(ListenCase{"OnTheAirThere", true, true}, ListenCase{"Listening", false, false}),
                         varda::test::CaseName{});

TEST(Band, StrongStationFollowsTheListeningFrequencyAtItsDistance) {
    BandOptions options;
    options.stations = 0;
    // An offset of -80 Hz from the listening frequency and a strength of 25 dB: listening at 1500
    // puts the station at 1420.
    options.qrm = QrmOptions{-80.0, 25.0};
    Band band(options);
    band.listeningAt(1500.0);
    band.setKeyed(false);
    std::vector<float> block(80);
    for (int i = 0; i < 400; ++i) band.render(block.data(), block.size());
    // Stops the test here if there is no such station, before the pointer is used.
    ASSERT_NE(band.qrm(), nullptr);
    EXPECT_TRUE(band.qrm()->busy()) << "sending within seconds";
    EXPECT_EQ(band.qrm()->frequency(), 1420.0);
    EXPECT_EQ(band.qrm()->amplitude(), band.amplitudeForSnr(25.0));
}

TEST(Band, TuningToACallingStationShowsItsCallsign) {
    // A seed whose first station is a strong BPSK31 one, found rather than assumed.
    BandOptions options;
    options.stations = 1;
    bool found = false;
    // The loop ends as soon as a seed fits, and options.seed is set only in its body, so options
    // still holds the matching seed afterwards.
    for (std::uint64_t seed = 1; seed < 50 && !found; ++seed) {
        options.seed = seed;
        Band probe(options);
        const Station& s = probe.station(0);
        found = s.mode().mode == PskMode::Bpsk && s.mode().rateScale == 1.0 && s.amplitude() >= probe.amplitudeForSnr(5.0);
    }
    ASSERT_TRUE(found);
    // Built from the same options as the probe, so the same seed brings back the same station.
    test::BoardOnBand rig(options);
    test::ScriptedTerminal terminal(rig.board);
    const auto hz = static_cast<int>(std::lround(rig.band.station(0).frequency()));
    terminal.queueCommand(cmdDcdOn);
    terminal.queueCommand(cmdAfcOn);
    const auto [hi, lo] = setFrequencyBytes(hz);
    // The frequency travels as two bytes after the command code, rounded to whole hertz, so tuning
    // starts at most half a hertz off.
    terminal.queueCommandReply({0, cmdSetFreq, hi, lo});
    terminal.run(40.0);
    const std::string call = rig.band.station(0).callsign();
    // Searched for within the text, since other characters may be decoded before and after the
    // call.
    EXPECT_NE(terminal.text.find("CQ CQ CQ de " + call), std::string::npos) << terminal.text;
    EXPECT_NEAR(terminal.statuses.back().hz(), hz, 3.0);
    // BPSK31 sends 31.25 symbols a second, so 500 samples correspond to 16 seconds of signal.
    EXPECT_GT(terminal.phases.size(), 500u) << "one phase sample per symbol for the dial";
}

}  // namespace
}  // namespace varda::board
