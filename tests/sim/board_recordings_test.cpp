// The regression set of recordings (tests/sim/recordings), each played to the board as
// `varda-sim --replay` plays it: the replay port (converting a sound card's rate to the modem's) as
// the board's audio port, the board's 10 ms blocks, and the terminal's side of the line reading
// the text frames the board sends. The terminal sets the recording's mode and rate, tunes to the
// listening frequency and turns AFC and squelch on, as an operator would before the over. Each
// recording must give its text within the character error rate stated in the table; the recording
// without an over must give nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/RateTable.h"
#include "host/ReplayPort.h"
#include "modem/SampleRate.h"
#include "protocol/LineProtocol.h"
#include "tests/sim/recordings/Recordings.h"
#include "tests/support/Loopback.h"
#include "tests/support/ScriptedTerminal.h"

namespace varda {
namespace {

using recordings::Recording;
using namespace protocol;

}  // namespace

namespace recordings {
// A failing row names itself, not its bytes.
void PrintTo(const Recording& r, std::ostream* out) { *out << r.name; }
}  // namespace recordings

namespace {

struct NoPushToTalk : board::PushToTalk {
    void setKeyed(bool) override {}
};

// The rate code for a mode's symbol rate, with its coefficient file. The file is a flat pulse: with
// the RRC filter off the board keeps its own matched filter, the one the bounds were measured with.
std::vector<std::uint8_t> rateCommand(double rateScale) {
    for (const SymbolRate& rate : kSymbolRates) {
        if (rate.rateScale != rateScale) continue;
        std::vector<std::uint8_t> reply{0, rate.code};
        for (std::size_t i = 0; i < board::kTapsPerFile; ++i) {
            const auto bytes = coefficientBytes(1.0f / static_cast<float>(board::kTapsPerFile));
            reply.insert(reply.end(), bytes.begin(), bytes.end());
        }
        return reply;
    }
    ADD_FAILURE() << "no rate code for " << rateScale;
    return {};
}

class Recordings : public ::testing::TestWithParam<Recording> {};

TEST_P(Recordings, DecodesToItsTextThroughTheReplay) {
    const Recording& r = GetParam();
    const std::string path = std::string(VARDA_RECORDINGS_DIR) + "/" + std::string(r.name) + ".wav";
    host::ReplayPort port;
    ASSERT_TRUE(port.open(path)) << path << ": " << port.error();
    EXPECT_EQ(port.fileRate(), r.soundCardRate != 0 ? r.soundCardRate : static_cast<std::uint32_t>(modem::kSampleRate)) << path;

    NoPushToTalk ptt;
    board::Board board(port, ptt);
    board::test::ScriptedTerminal terminal(board);
    board.start();
    terminal.queueCommand(r.mode.mode == modem::PskMode::Qpsk ? cmdQpsk : cmdBpsk);
    terminal.queueCommand(cmdRrcOff);
    if (r.mode.rateScale != 1.0) terminal.queueCommandReply(rateCommand(r.mode.rateScale));
    const auto hz = static_cast<int>(recordings::kListenHz);
    terminal.queueCommandReply({0, cmdSetFreq, static_cast<std::uint8_t>(hz >> 8), static_cast<std::uint8_t>(hz & 0xFF)});
    terminal.queueCommand(cmdAfcOn);
    terminal.queueCommand(cmdDcdOn);
    // Played as fast as the board takes it; a minute of blocks is far beyond the longest file.
    for (int blocks = 0; port.microsUntilReady() >= 0 && blocks < 100 * 60; ++blocks) terminal.run(0.01);
    EXPECT_LT(port.microsUntilReady(), 0) << "the recording did not end";
    EXPECT_FALSE(terminal.repliesPending()) << "the terminal's settings were not all taken";

    const std::string expected = modem::asReceived(r.text);
    EXPECT_LE(modem::characterErrorRate(expected, terminal.text), r.maxCer)
        << r.name << "\n expected: " << expected << "\n received: " << terminal.text;
}

INSTANTIATE_TEST_SUITE_P(Set, Recordings, ::testing::ValuesIn(recordings::kRecordings),
                         [](const ::testing::TestParamInfo<Recording>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace varda
