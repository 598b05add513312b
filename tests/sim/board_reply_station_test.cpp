// The station that answers the operator: a CQ with the own callsign and a hand-over brings one
// station near the operator's frequency; a station addressed by callsign answers with an exchange.
#include <gtest/gtest.h>

#include <cmath>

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

// Where the operator transmits in the tests that hand the band an over directly; the answering
// station's frequency is measured against it.
constexpr double kOperatorHz = 1234.0;

// With no stations of its own, the band's station count tells directly whether an over brought
// one: 0 means unanswered, 1 answered. The fixed seed keeps the runs repeatable.
BandOptions quietBand() {
    BandOptions options;
    options.stations = 0;
    options.seed = 11;
    return options;
}

// Band time moves on only by rendering: 100 blocks of 80 samples make one second, and the audio
// itself is thrown away. The cast cuts off a part block, so 6.0 gives 600 blocks but 0.29 gives
// 28, as the product falls just short of 29.
void runBand(Band& band, double seconds) {
    std::vector<float> block(80);
    for (int i = 0; i < static_cast<int>(seconds * 100.0); ++i) band.render(block.data(), block.size());
}

// An over as the band gets it once it is complete. myCall is the callsign known for the operator
// apart from the text, so a test can let the two disagree or leave it empty.
OperatorOver over(const std::string& text, const std::string& myCall = "Q0OPR") {
    return OperatorOver{text, myCall, kOperatorHz, {PskMode::Bpsk, 1.0}};
}

struct CqCase {
    std::string name;
    std::string text;
    std::string myCall;
    bool answered;
};

class ReplyToCq : public ::testing::TestWithParam<CqCase> {};

// The band is never keyed here, so an answer may start as soon as the station is ready, and six
// seconds must be enough for it. An unanswered over has to leave no trace: neither a station nor a
// callsign being worked.
TEST_P(ReplyToCq, OneStationAnswersNearTheOperator) {
    const CqCase& c = GetParam();
    Band band(quietBand());
    band.operatorOver(over(c.text, c.myCall));
    runBand(band, 6.0);
    if (!c.answered) {
        EXPECT_EQ(band.stationCount(), 0u);
        EXPECT_TRUE(band.workingOperator().empty());
        return;
    }
    // Stops the test here if no station came, since station(0) below needs one.
    ASSERT_EQ(band.stationCount(), 1u);
    const Station& s = band.station(0);
    EXPECT_EQ(s.callsign()[0], 'Q') << "made-up callsigns only";
    EXPECT_EQ(band.workingOperator(), s.callsign());
    EXPECT_LE(std::abs(s.frequency() - kOperatorHz), 1.0);
    EXPECT_TRUE(s.busy()) << "answering within a few seconds";
    EXPECT_NE(s.text().find("Q0OPR de " + s.callsign()), std::string::npos) << s.text();
    EXPECT_NE(s.text().find("pse k"), std::string::npos) << s.text();
}

// The rows that are answered show what may vary: letter case, line ends and spaces around the
// text, and "k" or "kn" as the hand-over. In the others one condition is missing, for example
// "ok", which ends in the right letter but is not the word "k".
INSTANTIATE_TEST_SUITE_P(
    Overs, ReplyToCq,
    ::testing::Values(CqCase{"CqWithPseK", "CQ CQ CQ de Q0OPR Q0OPR Q0OPR pse k\r", "Q0OPR", true},
                      CqCase{"LowerCaseEndingInKn", "\rcq cq de q0opr q0opr kn ", "Q0OPR", true},
                      CqCase{"NoCallsignUploadedTakesTheSignedOne", "CQ de Q0OPR k", "", true},
                      CqCase{"NoHandOver", "CQ CQ de Q0OPR Q0OPR", "Q0OPR", false},
                      CqCase{"CqOfAnotherCallsign", "CQ CQ de Q9ZZZ pse k", "Q0OPR", false},
                      CqCase{"KInsideAWordIsNoHandOver", "CQ de Q0OPR ok", "Q0OPR", false},
                      CqCase{"EmptyOver", "", "Q0OPR", false}),
    varda::test::CaseName{});

// The station is created while the operator is still keyed but holds its answer back. After the
// key is released, half a second is enough for the waiting answer to start.
TEST(ReplyStation, AnswersTheCqOnlyOnceTheOperatorIsBackOnReceive) {
    // The Morse identification after the over keeps the operator on the air for seconds.
    Band band(quietBand());
    band.listeningAt(kOperatorHz);
    band.setKeyed(true);
    band.operatorOver(over("cq cq de q0opr pse k"));
    runBand(band, 6.0);
    ASSERT_EQ(band.stationCount(), 1u);
    EXPECT_FALSE(band.station(0).busy()) << "not into the operator's own transmission";
    band.listeningAt(kOperatorHz);
    band.setKeyed(false);
    runBand(band, 0.5);
    EXPECT_TRUE(band.station(0).busy());
    EXPECT_LE(std::abs(band.station(0).frequency() - kOperatorHz), 1.0) << "on the operator's frequency";
}

// Takes one station through a whole contact: answer to the CQ, exchange, sign-off. Each long run
// lets the station finish its text before the next over is given.
TEST(ReplyStation, AnswersWhenAddressedAndSignsOff) {
    Band band(quietBand());
    band.operatorOver(over("CQ CQ de Q0OPR pse k"));
    runBand(band, 30.0);
    ASSERT_EQ(band.stationCount(), 1u);
    // Kept as a copy, because the later overs are built from it and the station is gone by the
    // end.
    const std::string call = band.station(0).callsign();
    ASSERT_FALSE(band.station(0).busy()) << "its short answer is over";

    band.operatorOver(over(call + " de Q0OPR\rGood morning, RST 599, name Op.\r" + call + " de Q0OPR k\r"));
    runBand(band, 6.0);
    EXPECT_TRUE(band.station(0).busy());
    EXPECT_NE(band.station(0).text().find("RST"), std::string::npos) << band.station(0).text();
    runBand(band, 90.0);

    // This over ends in "sk" and has no "k" to hand over, yet the station still replies once, with
    // its own "sk", before it leaves.
    band.operatorOver(over("tnx for the QSO 73 " + call + " de Q0OPR sk"));
    runBand(band, 6.0);
    EXPECT_NE(band.station(0).text().find(" sk"), std::string::npos) << band.station(0).text();
    runBand(band, 60.0);
    EXPECT_EQ(band.stationCount(), 0u) << "it leaves after signing off";
}

// No CQ is needed when the over starts with a callsign that is on the band: that station moves to
// the operator, and no made-up one takes its place. It keeps its index, so station(1) is the same
// station before and after.
TEST(ReplyStation, CallingAStationOfTheBandBringsItToTheOperator) {
    BandOptions options;
    options.stations = 3;
    options.seed = 5;
    Band band(options);
    runBand(band, 0.1);
    // The second station is still idle at this point (the others come up later).
    const std::string call = band.station(1).callsign();
    band.operatorOver(over(call + " " + call + " de Q0OPR Q0OPR pse k"));
    runBand(band, 6.0);
    EXPECT_EQ(band.workingOperator(), call);
    EXPECT_LE(std::abs(band.station(1).frequency() - kOperatorHz), 2.0);
    EXPECT_NE(band.station(1).text().find("Q0OPR de " + call), std::string::npos);
}

// Nothing calls operatorOver here: the text goes from the terminal's queue through the board's
// transmit polls onto the band, which must read the CQ from that. The queues are emptied from the
// front, one reply per poll, so the callsign is uploaded before transmission starts, and cmdRx
// ends it after the last character.
TEST(ReplyStation, HearsWhatTheTerminalSentAndIsReceivedBack) {
    test::BoardOnBand rig;
    Board& board = rig.board;
    test::ScriptedTerminal terminal(board);
    terminal.queueCommand(cmdDcdOn);
    terminal.queueCommandReply({0, cmdCallsign, 'Q', '0', 'O', 'P', 'R', 0, 255});
    terminal.queueCommand(cmdTx);
    terminal.queueTxText("cq cq de Q0OPR Q0OPR pse k");
    terminal.queueTxReply({0, cmdRx});
    terminal.run(25.0);
    const std::string call = rig.band.workingOperator();
    // An empty callsign would shorten the final search to "Q0OPR de ", which an answer from no
    // known station could satisfy. The operator's own echoed CQ cannot match, as it never has "de"
    // after the callsign.
    ASSERT_FALSE(call.empty());
    ASSERT_EQ(rig.band.stationCount(), 1u);
    EXPECT_LE(std::abs(rig.band.station(0).frequency() - 1000.0), 2.0);
    // The answer comes back through the board's receiver at the tuned frequency.
    EXPECT_NE(terminal.text.find("Q0OPR de " + call), std::string::npos) << terminal.text;
}

}  // namespace
}  // namespace varda::board
