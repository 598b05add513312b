// The command channel: replies to both polls, payloads with their pauses, the callsign upload, the
// coefficient upload, the return to receive, the keep-alive tick, and a bad coefficient file.
#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

#include <cstdio>
#include <functional>
#include <string>

#include "ground/LineNames.h"
#include "link/CoefficientFile.h"
#include "link/CommandChannel.h"
#include "tests/support/Fakes.h"
#include "tests/support/TerminalRig.h"

namespace varda {
namespace {

// A three-line file and its four bytes per value, each after a long pause.
constexpr std::string_view kThreeLines = "0.5\r\n-1\r\n2.5E-1\r\n";
// In the log's notation a byte is two hex digits, and "long" before it is the pause that precedes
// it. The singles are 0x3F000000 for 0.5, 0xBF800000 for -1 and 0x3E800000 for 0.25, sent from the
// most significant byte.
constexpr std::string_view kThreeValues =
    "long 3F long 00 long 00 long 00 long BF long 80 long 00 long 00 long 3E long 80 long 00 long 00";
// Starts with a space so that it can be appended to kThreeValues.
const std::string kZeroValue = " long 00 long 00 long 00 long 00";

// The ring's contents and positions live in the state, so a fresh TxRing for each character
// carries on where the last one stopped. Each character moves txWritePos on by one, which the
// position checks below rely on.
void queueText(TerminalState& s, std::string_view text) {
    for (char c : text) TxRing(s).txPut(static_cast<std::uint8_t>(c));
}

// ---- Transmit poll -----------------------------------------------------------------------------

struct TxPollCase {
    std::string name;
    std::uint8_t pending;
    std::string queued;
    bool rxAfterCq, rxAfterOver;
    std::string line;  // what the board receives
    // Positions count from 1, so 1 means that no text was taken and 2 that one byte went out.
    std::int32_t readPosAfter;
    bool flagsAfter;  // rxAfterCq and rxAfterOver as they stand afterwards (both the same here)
    bool rxDown;      // RXSpeedButton down afterwards (TX was down before)
};

std::ostream& operator<<(std::ostream& os, const TxPollCase& c) { return os << c.name; }

class TxPollTable : public ::testing::TestWithParam<TxPollCase> {};

// One poll gives at most one answer, chosen in a fixed order: a pending code, then one byte of
// queued text, then the return to receive if a flag asks for it, then nothing.
TEST_P(TxPollTable, Answers) {
    const TxPollCase& c = GetParam();
    test::Rig rig;
    rig.form.setDown(Ctl::TXSpeedButton);
    rig.state.pendingCommand = c.pending;
    // Values that would show up in the log as 07 and CC if this poll sent a frequency payload; the
    // FrequencyCodeWithoutPayload row expects the bare 00 03.
    rig.state.freqCmdHi = 7;
    rig.state.freqCmdLo = 0xCC;
    // Lower case on purpose: a callsign upload would turn it into capitals, so unchanged text
    // proves that none took place.
    rig.form.setText(Ctl::MYCALL, "dl1abc");
    queueText(rig.state, c.queued);
    rig.state.rxAfterCq = c.rxAfterCq;
    rig.state.rxAfterOver = c.rxAfterOver;
    CommandChannel channel(rig.ctx);

    channel.answerTxPoll();

    EXPECT_EQ(rig.log.str(), c.line) << c.name;
    EXPECT_EQ(rig.state.pendingCommand, 0) << c.name;
    EXPECT_EQ(rig.state.txReadPos, c.readPosAfter) << c.name;
    EXPECT_EQ(rig.state.txWritePos, 1 + static_cast<std::int32_t>(c.queued.size())) << c.name << ": nothing queued";
    // When the flags survive, each must still hold its own starting value; when they do not, both
    // must be false. TextBeforeReturnToReceive thus expects true for rxAfterCq and false for
    // rxAfterOver.
    EXPECT_EQ(rig.state.rxAfterCq, c.flagsAfter && c.rxAfterCq) << c.name;
    EXPECT_EQ(rig.state.rxAfterOver, c.flagsAfter && c.rxAfterOver) << c.name;
    EXPECT_EQ(rig.form.down(Ctl::RXSpeedButton), c.rxDown) << c.name;
    EXPECT_EQ(rig.form.down(Ctl::TXSpeedButton), !c.rxDown) << c.name;
    EXPECT_EQ(rig.form.text(Ctl::MYCALL), "dl1abc") << c.name << ": no callsign upload at a transmit poll";
    EXPECT_TRUE(rig.files.reads.empty()) << c.name << ": no coefficient file is read at a transmit poll";
    EXPECT_TRUE(rig.form.errors.empty()) << c.name;
}

// The rows with several things waiting show that the lower ranks are kept, not lost.
// CommandBeforeText leaves "AB" in the ring with the read position at 1. TextBeforeReturnToReceive
// sends Z and empties the ring, yet the flag stays set and TX stays down, so the return to receive
// is left for a later poll. With both flags set, one 00 02 clears them together.
INSTANTIATE_TEST_SUITE_P(
    Branches, TxPollTable,
    ::testing::Values(
        TxPollCase{"CommandBeforeText", cmdTx, "AB", false, false, "00 01", 1, false, false},
        TxPollCase{"FrequencyCodeWithoutPayload", cmdSetFreq, "", false, false, "00 03", 1, false, false},
        TxPollCase{"LevelCodeWithoutPayload", cmdNfLevel, "", false, false, "00 1E", 1, false, false},
        TxPollCase{"CallsignCodeWithoutPayload", cmdCallsign, "", false, false, "00 14", 1, false, false},
        TxPollCase{"CoefficientCodeWithoutPayload", cmdRate31, "", false, false, "00 20", 1, false, false},
        TxPollCase{"CommandBeforeReturnToReceive", cmdKeepAlive, "", true, true, "00 09", 1, true, false},
        TxPollCase{"OneTextByte", 0, "AB", false, false, "41", 2, false, false},
        TxPollCase{"TextBeforeReturnToReceive", 0, "Z", true, false, "5A", 2, true, false},
        TxPollCase{"ReturnToReceiveAfterCq", 0, "", true, false, "00 02", 1, false, true},
        TxPollCase{"ReturnToReceiveAfterOver", 0, "", false, true, "00 02", 1, false, true},
        TxPollCase{"ReturnToReceiveBothFlags", 0, "", true, true, "00 02", 1, false, true},
        TxPollCase{"NothingToSay", 0, "", false, false, "", 1, false, false}),
    test::CaseName{});

TEST(TxPoll, TextGoesOneBytePerPollAndWraps) {
    test::Rig rig;
    // Equal positions mean an empty ring. Starting both at the last position makes the first
    // character land there and the second at 1, which leaves the write position at 2.
    rig.state.txReadPos = rig.state.txWritePos = kRingSize;
    queueText(rig.state, "HI");  // positions 10000 and 1
    ASSERT_EQ(rig.state.txWritePos, 2);
    CommandChannel channel(rig.ctx);
    channel.answerTxPoll();
    EXPECT_EQ(rig.log.str(), "48");
    EXPECT_EQ(rig.state.txReadPos, 1) << "after 10000 comes 1";
    channel.answerTxPoll();
    channel.answerTxPoll();
    EXPECT_EQ(rig.log.str(), "48 49") << "the third poll finds the ring empty";
    EXPECT_EQ(rig.state.txReadPos, 2);
}

// The first poll clears the flag along with sending 00 02, so the second finds neither code, text
// nor flag. If the flag stayed set, the log would read "00 02 00 02".
TEST(TxPoll, AfterTheReturnToReceiveTheNextEmptyPollGetsNothing) {
    test::Rig rig;
    rig.state.rxAfterCq = true;
    CommandChannel channel(rig.ctx);
    channel.answerTxPoll();
    channel.answerTxPoll();
    EXPECT_EQ(rig.log.str(), "00 02");
}

// ---- Command poll ------------------------------------------------------------------------------

struct CommandPollCase {
    std::string name;
    std::uint8_t pending;
    // Prepares the payload's source before the poll; left empty in rows that need none.
    std::function<void(test::Rig&)> setup;
    std::string line;
};

std::ostream& operator<<(std::ostream& os, const CommandPollCase& c) { return os << c.name; }

class CommandPollTable : public ::testing::TestWithParam<CommandPollCase> {};

// Unlike the transmit poll, this one sends the payload along with the code in the same answer, and
// clears the code afterwards. The errors check matters for the coefficient rows, where a failed
// read would open a box.
TEST_P(CommandPollTable, SendsCodeAndPayload) {
    const CommandPollCase& c = GetParam();
    test::Rig rig;
    rig.state.pendingCommand = c.pending;
    // Calling an empty std::function throws, so the rows with {} must skip it.
    if (c.setup) c.setup(rig);
    CommandChannel channel(rig.ctx);

    channel.answerCommandPoll();

    EXPECT_EQ(rig.log.str(), c.line) << c.name;
    EXPECT_EQ(rig.state.pendingCommand, 0) << c.name;
    EXPECT_TRUE(rig.form.errors.empty()) << c.name;
}

// Captures by value, like the two helpers below: the returned lambda is stored in the row and runs
// long after the helper's arguments are gone.
auto level(std::int32_t value) {
    return [value](test::Rig& rig) { rig.state.nfLevel = value; };
}
auto frequency(std::int32_t hi, std::int32_t lo) {
    return [hi, lo](test::Rig& rig) {
        rig.state.freqCmdHi = hi;
        rig.state.freqCmdLo = lo;
    };
}
auto file(std::string name, std::string content) {
    return [name, content](test::Rig& rig) { rig.files.put(name, content); };
}

// Number payloads go out as their low byte only: 300 is 0x12C and gives 2C, -1 gives FF, 0x1234
// gives 34 and 0x100 gives 00. A level follows a short pause, frequency and coefficient bytes a
// long one each. Code 4 has no table entry and still goes out alone. An empty coefficient file is
// no failure: its code is sent with no bytes after it.
INSTANTIATE_TEST_SUITE_P(
    Branches, CommandPollTable,
    ::testing::Values(
        CommandPollCase{"NothingPending", 0, {}, ""},
        CommandPollCase{"TxCode", cmdTx, {}, "00 01"},
        CommandPollCase{"KeepAlive", cmdKeepAlive, {}, "00 09"},
        CommandPollCase{"CodeOutsideTheTable", 4, {}, "00 04"},
        CommandPollCase{"Level300Is44", cmdNfLevel, level(300), "00 1E short 2C"},
        CommandPollCase{"Level255", cmdNfLevel, level(255), "00 1E short FF"},
        CommandPollCase{"LevelNegativeLowByte", cmdNfLevel, level(-1), "00 1E short FF"},
        CommandPollCase{"Frequency", cmdSetFreq, frequency(7, 0xCC), "00 03 long 07 long CC"},
        CommandPollCase{"FrequencyLowBitsOnly", cmdSetFreq, frequency(0x1234, 0x100), "00 03 long 34 long 00"},
        CommandPollCase{"Rate31ThreeLines", cmdRate31, file("dez31.inc", std::string(kThreeLines)),
                        "00 20 " + std::string(kThreeValues)},
        CommandPollCase{"Rate31TrailingEmptyLine", cmdRate31,
                        file("dez31.inc", std::string(kThreeLines) + "\r\n"),
                        "00 20 " + std::string(kThreeValues) + kZeroValue},
        CommandPollCase{"Rate31LineFeedsOnly", cmdRate31, file("dez31.inc", "0.5\n-1\n2.5E-1\n"),
                        "00 20 " + std::string(kThreeValues)},
        CommandPollCase{"Rate16", cmdRate16, file("dez16.inc", "0.5"), "00 1F long 3F long 00 long 00 long 00"},
        CommandPollCase{"Rate21UsesDez16", cmdRate21, file("dez16.inc", "0.5"),
                        "00 2C long 3F long 00 long 00 long 00"},
        CommandPollCase{"Rate42UsesDez31", cmdRate42, file("dez31.inc", "-1"), "00 2D long BF long 80 long 00 long 00"},
        CommandPollCase{"Rate62", cmdRate62, file("dez62.inc", "2.5E-1"), "00 21 long 3E long 80 long 00 long 00"},
        CommandPollCase{"Rate124", cmdRate124, file("dez124.inc", "1"), "00 24 long 3F long 80 long 00 long 00"},
        CommandPollCase{"EmptyCoefficientFile", cmdRate62, file("dez62.inc", ""), "00 21"}),
    test::CaseName{});

// Walks the command table itself, so a code added there without a payload is covered with no new
// row here.
TEST(CommandPoll, EveryCodeWithoutPayloadGoesAlone) {
    for (const CommandInfo& info : kCommandTable) {
        if (info.payload != Payload::None) continue;
        // A new rig for each code keeps its log and state apart from those of the code before.
        test::Rig rig;
        rig.state.pendingCommand = info.code;
        CommandChannel(rig.ctx).answerCommandPoll();
        // Two pairs of hex digits, a space and the closing null take 6 of the 8 characters.
        char expected[8];
        std::snprintf(expected, sizeof expected, "00 %02X", info.code);
        EXPECT_EQ(rig.log.str(), expected) << info.name;
        EXPECT_EQ(rig.state.pendingCommand, 0) << info.name;
    }
}

// No file is put into the rig, so the uploads cannot succeed; the fake records the requested name
// even so, and the name is what this test is after. Two pairs of codes share a file: 16 and 21 use
// dez16.inc, 31 and 42 use dez31.inc.
TEST(CommandPoll, CodesUploadTheirFiles) {
    const std::pair<std::uint8_t, std::string> rows[] = {{cmdRate16, "dez16.inc"}, {cmdRate21, "dez16.inc"},
                                                         {cmdRate31, "dez31.inc"}, {cmdRate42, "dez31.inc"},
                                                         {cmdRate62, "dez62.inc"}, {cmdRate124, "dez124.inc"}};
    for (const auto& [code, name] : rows) {
        test::Rig rig;
        rig.state.pendingCommand = code;
        CommandChannel(rig.ctx).answerCommandPoll();
        EXPECT_EQ(rig.files.reads, std::vector<std::string>{name}) << int{code};
    }
}

// The command register holds one code: a newer click replaces a code the board has not collected yet,
// and the replaced one never goes out, also when it would have carried a payload.
TEST(CommandPoll, OnlyTheLastClickBeforeAPollReachesTheBoard) {
    test::TerminalRig rig;
    rig.files.put("dez62.inc", "1\n");
    rig.terminal.AFCButtonClick();
    rig.terminal.PSK621Click();
    rig.terminal.DCDButtonClick();
    // Three clicks came before these bytes, and they bring out one code, that of the last click.
    // The second 0 2 adds nothing to the log, because the first answer emptied the register.
    rig.receive({0, 2, 0, 2});
    EXPECT_EQ(rig.log.str(), "00 19");
    EXPECT_TRUE(rig.files.reads.empty()) << "the replaced rate code read no file";
    EXPECT_TRUE(rig.state().afcOn) << "the replaced click still shows its state";
}

// ---- Callsign upload ---------------------------------------------------------------------------

struct CallsignCase {
    std::string name;
    std::uint8_t code;
    std::string mycall;
    std::string shown;  // MYCALL afterwards
    std::string line;
    // One start position plus the length plus the closing 0 and 255: six letters give 1 + 6 + 2 =
    // 9, an empty call gives 3.
    std::int32_t positions;  // both ring positions afterwards
};

std::ostream& operator<<(std::ostream& os, const CallsignCase& c) { return os << c.name; }

class CallsignTable : public ::testing::TestWithParam<CallsignCase> {};

// The upload starts the ring afresh at position 1, puts in the call in capitals followed by 0 and
// 255, and sends it until the ring is empty again, so both positions end up equal. The eleven
// characters queued beforehand had moved the write position to 12; ending at 9 for a six-letter
// call shows that they were dropped and not sent first.
TEST_P(CallsignTable, UploadsThroughTheRing) {
    const CallsignCase& c = GetParam();
    test::Rig rig;
    rig.state.pendingCommand = c.code;
    rig.form.setText(Ctl::MYCALL, c.mycall);
    queueText(rig.state, "queued text");  // dropped by the upload
    CommandChannel(rig.ctx).answerCommandPoll();
    EXPECT_EQ(rig.log.str(), c.line) << c.name;
    EXPECT_EQ(rig.form.text(Ctl::MYCALL), c.shown) << c.name;
    EXPECT_EQ(rig.state.txReadPos, c.positions) << c.name;
    EXPECT_EQ(rig.state.txWritePos, c.positions) << c.name;
    // Counts the call alone, without the closing 0 and 255.
    EXPECT_EQ(rig.state.callLength, static_cast<std::int32_t>(c.mycall.size())) << c.name;
    EXPECT_EQ(rig.state.pendingCommand, 0) << c.name;
}

// Every byte after the code has a short pause before it, and one more pause follows the final FF,
// which is why the lines end in "short". Only a to z are converted: in "a/\xE4z" the bytes 61 and
// 7A become 41 and 5A, while 2F and E4 pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Calls, CallsignTable,
    ::testing::Values(
        CallsignCase{"SixLowerCaseLetters", cmdCallsign, "dlabcd", "DLABCD",
                     "00 14 short 44 short 4C short 41 short 42 short 43 short 44 short 00 short FF short", 9},
        CallsignCase{"AtStartUp", cmdCallsignInit, "dl1abc", "DL1ABC",
                     "00 0E short 44 short 4C short 31 short 41 short 42 short 43 short 00 short FF short", 9},
        CallsignCase{"OnlyLettersAToZChange", cmdCallsign, "a/\xE4z", "A/\xE4Z",
                     "00 14 short 41 short 2F short E4 short 5A short 00 short FF short", 7},
        CallsignCase{"EmptyIsZeroAnd255", cmdCallsign, "", "", "00 14 short 00 short FF short", 3}),
    test::CaseName{});

TEST(CallsignUpload, PositionAfterTheCallIsZeroWhateverTheRingHeld) {
    test::Rig rig;
    // Filled with a visible character, so the 0 after the call must have been written by the
    // upload and cannot be left over from an unused ring.
    rig.state.txRing.fill('X');
    rig.state.pendingCommand = cmdCallsign;
    rig.form.setText(Ctl::MYCALL, "AB");
    CommandChannel(rig.ctx).answerCommandPoll();
    EXPECT_EQ(rig.log.bytes(), (std::vector<std::uint8_t>{0, 20, 'A', 'B', 0, 255}));
}

// The limit follows from the ring: 9997 characters plus 0 and 255 fill 9999 positions, and
// counting from 1 the write position stops at 10000. One more byte would wrap it to 1, equal to
// the read position, and the ring would look empty.
TEST(CallsignUpload, TextLongerThanTheRingGoesAsItsFirst9997) {
    test::Rig rig;
    rig.state.pendingCommand = cmdCallsign;
    rig.form.setText(Ctl::MYCALL, std::string(10005, 'q'));
    CommandChannel(rig.ctx).answerCommandPoll();
    const std::vector<std::uint8_t> bytes = rig.log.bytes();
    // Two code bytes, the 9997 characters and the closing 0 and 255: 10001 in all. As an assertion
    // it also guards the indexing below.
    ASSERT_EQ(bytes.size(), 2U + kMaxCallsignUpload + 2U);
    EXPECT_EQ(bytes[2], 'Q');
    EXPECT_EQ(bytes[2 + kMaxCallsignUpload - 1], 'Q');
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
    EXPECT_EQ(bytes.back(), 255);
    EXPECT_EQ(rig.state.txReadPos, kRingSize);
    EXPECT_EQ(rig.state.txWritePos, kRingSize);
    EXPECT_EQ(rig.state.callLength, kMaxCallsignUpload);
    EXPECT_EQ(rig.form.text(Ctl::MYCALL), std::string(10005, 'Q')) << "the edit shows the whole converted text";
}

// After the upload both positions stand at 9, so the next character is stored there and is the
// first to go out; nothing of the call is sent twice. It leaves as 6B, a small k: the change to
// capitals belongs to the upload, not to the text in the ring.
TEST(CallsignUpload, TextIsQueuedAfterTheCallsign) {
    test::Rig rig;
    rig.state.pendingCommand = cmdCallsign;
    rig.form.setText(Ctl::MYCALL, "dlabcd");
    CommandChannel channel(rig.ctx);
    channel.answerCommandPoll();
    queueText(rig.state, "k");
    // Drops the upload's own bytes from the log, so that the comparison below sees only the
    // transmit poll.
    rig.log.clear();
    channel.answerTxPoll();
    EXPECT_EQ(rig.log.str(), "6B");
    EXPECT_EQ(rig.state.txRing[9], 'k');
}

// ---- Keep-alive --------------------------------------------------------------------------------

struct TickCase {
    std::string name;
    std::int32_t tickCount;
    std::uint8_t pending;
    std::int32_t tickCountAfter;
    std::uint8_t pendingAfter;
};

std::ostream& operator<<(std::ostream& os, const TickCase& c) { return os << c.name; }

class TickTable : public ::testing::TestWithParam<TickCase> {};

// The tick has two outcomes. With no code pending and a count above ten it stores the keep-alive
// code and leaves the count alone; in any other case it adds one to the count and leaves the
// pending code alone.
TEST_P(TickTable, CountsOrStoresKeepAlive) {
    const TickCase& c = GetParam();
    test::Rig rig;
    rig.state.tickCount = c.tickCount;
    rig.state.pendingCommand = c.pending;
    CommandChannel(rig.ctx).Timer1Timer();
    EXPECT_EQ(rig.state.tickCount, c.tickCountAfter) << c.name;
    EXPECT_EQ(rig.state.pendingCommand, c.pendingAfter) << c.name;
    EXPECT_TRUE(rig.log.events.empty()) << c.name << ": the tick never sends";
}

// The boundary lies between the second and third rows: a count of 10 still goes up to 11, and a
// count of 11 stores the code. The last two rows show that a waiting code is not overwritten, be
// it another command or the keep-alive itself.
INSTANTIATE_TEST_SUITE_P(Ticks, TickTable,
                         ::testing::Values(TickCase{"StartCounts", 0, 0, 1, 0},
                                           TickCase{"TenIsNotPastTen", 10, 0, 11, 0},
                                           TickCase{"PastTenStoresNine", 11, 0, 11, cmdKeepAlive},
                                           TickCase{"PendingCodeKeepsCounting", 11, cmdAfcOn, 12, cmdAfcOn},
                                           TickCase{"PendingKeepAliveKeepsCounting", 50, cmdKeepAlive, 51,
                                                    cmdKeepAlive}),
                         test::CaseName{});

TEST(KeepAlive, StoredAgainAfterEveryDelivery) {
    test::Rig rig;
    CommandChannel channel(rig.ctx);
    int firstStore = 0;
    // Stops at the first store; the bound of 20 ends the loop if none comes, and firstStore then
    // stays 0 and fails the check below.
    for (int tick = 1; tick <= 20 && firstStore == 0; ++tick) {
        channel.Timer1Timer();
        if (rig.state.pendingCommand == cmdKeepAlive) firstStore = tick;
    }
    EXPECT_EQ(firstStore, 12) << "eleven ticks count to 11, the twelfth stores 9";
    channel.answerCommandPoll();
    EXPECT_EQ(rig.log.str(), "00 09");
    // Neither storing nor delivering sets the count back from 11, so a single tick after the
    // delivery is enough to store the code again; there is no second wait of twelve ticks.
    channel.Timer1Timer();
    EXPECT_EQ(rig.state.pendingCommand, cmdKeepAlive);
    EXPECT_EQ(rig.state.tickCount, 11);
}

// ---- A coefficient file that cannot be sent ----------------------------------------------------

struct BadFileCase {
    std::string name;
    std::string content;  // "" with missing = true: no file at all
    bool missing;
    std::string error;
};

std::ostream& operator<<(std::ostream& os, const BadFileCase& c) { return os << c.name; }

class BadFileTable : public ::testing::TestWithParam<BadFileCase> {};

// A failed upload keeps its code pending, so each later command poll tries the file again by
// itself. The test follows one code through that cycle: failure with a box, retries without a
// further box, then success once the file is good, with no new click in between.
TEST_P(BadFileTable, SendsNothingKeepsTheCodeShowsOneBox) {
    const BadFileCase& c = GetParam();
    test::Rig rig;
    if (!c.missing) rig.files.put("dez31.inc", c.content);
    rig.state.pendingCommand = cmdRate31;
    // Already past ten, so a tick that ignored the pending code would store the keep-alive at
    // once; the 21 expected below shows that it only counted.
    rig.state.tickCount = 20;
    CommandChannel channel(rig.ctx);

    channel.answerCommandPoll();
    EXPECT_EQ(rig.log.str(), "") << c.name << ": not even the code";
    EXPECT_EQ(rig.state.pendingCommand, cmdRate31) << c.name;
    // Must hold before errors[0] is read in the next two checks.
    ASSERT_EQ(rig.form.errors.size(), 1U) << c.name;
    EXPECT_EQ(rig.form.errors[0].title, kApplicationTitle) << c.name;
    EXPECT_EQ(rig.form.errors[0].text, c.error) << c.name;

    channel.answerCommandPoll();  // the box is still open
    rig.form.errorIsOpen = false;
    channel.answerCommandPoll();  // closed, but the same code still fails
    channel.Timer1Timer();
    EXPECT_EQ(rig.state.pendingCommand, cmdRate31) << c.name << ": no keep-alive replaces the code";
    EXPECT_EQ(rig.state.tickCount, 21) << c.name;
    channel.answerCommandPoll();
    EXPECT_EQ(rig.log.str(), "") << c.name;
    EXPECT_EQ(rig.form.errors.size(), 1U) << c.name << ": one box per failure";

    rig.files.put("dez31.inc", "-1\n");  // mended: the next poll uploads from the first value
    channel.answerCommandPoll();
    EXPECT_EQ(rig.log.str(), "00 20 long BF long 80 long 00 long 00") << c.name;
    EXPECT_EQ(rig.state.pendingCommand, 0) << c.name;
}

// In the last two rows good numbers come before the bad one, and still not even the code may go
// out. The file therefore has to be read and converted to its end before the first byte is sent;
// otherwise the board would be left with part of an upload.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTable,
    ::testing::Values(BadFileCase{"Missing", "", true, std::string(kFileNotFound)},
                      BadFileCase{"BadFirstNumber", "x0.5\n-1\n", false, std::string(kInvalidNumericInput)},
                      BadFileCase{"BadNumberAfterGoodOnes", "0.5\n-1\n2.5E-1\n1,5\n", false,
                                  std::string(kInvalidNumericInput)},
                      BadFileCase{"BadNumberOnLastLine", "0.5\r\n-1\r\n2.5F-1", false,
                                  std::string(kInvalidNumericInput)}),
    test::CaseName{});

// A success ends the memory of the earlier failure. The first poll opens box 1, the second uploads
// the file, and the third fails with the same code and the same error and must open box 2, since
// for the operator this is a new attempt.
TEST(BadCoefficientFile, ShownAgainAfterAnUploadSucceeded) {
    test::Rig rig;
    CommandChannel channel(rig.ctx);
    rig.state.pendingCommand = cmdRate31;
    channel.answerCommandPoll();
    rig.form.errorIsOpen = false;
    rig.files.put("dez31.inc", "1\n");
    channel.answerCommandPoll();
    // Takes the file away again, so the third poll fails just as the first did.
    rig.files.files.clear();
    rig.state.pendingCommand = cmdRate31;  // the operator picks the rate again, the file is gone again
    channel.answerCommandPoll();
    EXPECT_EQ(rig.form.errors.size(), 2U);
}

// The box is tied to the stored code and not to the error text, which is the same for both codes
// here. Rate 31 opens box 1, rate 16 box 2, the repeated poll for rate 16 none, and the return to
// rate 31 box 3.
TEST(BadCoefficientFile, ShownAgainWhenAnotherCodeIsStored) {
    test::Rig rig;
    CommandChannel channel(rig.ctx);
    rig.state.pendingCommand = cmdRate31;
    channel.answerCommandPoll();
    rig.form.errorIsOpen = false;
    rig.state.pendingCommand = cmdRate16;  // fails as well: its own box
    channel.answerCommandPoll();
    rig.form.errorIsOpen = false;
    channel.answerCommandPoll();
    rig.state.pendingCommand = cmdRate31;  // back to the first: another code stored, so a box again
    channel.answerCommandPoll();
    ASSERT_EQ(rig.form.errors.size(), 3U);
    EXPECT_EQ(rig.log.str(), "");
    EXPECT_EQ(rig.state.pendingCommand, cmdRate31);
}

// A failure that shows no box still counts as the latest one. If only displayed failures were
// remembered, the last poll would take rate 31 for a repeat of box 1 and stay silent.
TEST(BadCoefficientFile, AnotherCodeStoredWhileTheBoxIsOpenCounts) {
    test::Rig rig;
    CommandChannel channel(rig.ctx);
    rig.state.pendingCommand = cmdRate31;
    channel.answerCommandPoll();  // box 1, still open
    rig.state.pendingCommand = cmdRate62;
    channel.answerCommandPoll();  // fails too; no box while one is open
    rig.state.pendingCommand = cmdRate31;
    rig.form.errorIsOpen = false;
    channel.answerCommandPoll();  // the same code as box 1, but another code was stored between
    ASSERT_EQ(rig.form.errors.size(), 2U);
    EXPECT_EQ(rig.log.str(), "");
}

// A box held back by an open one is postponed, not dropped. The first poll after the box closes
// shows it, and the second poll adds no other, so one entry is expected.
TEST(BadCoefficientFile, WaitsForAnOpenBoxToClose) {
    test::Rig rig;
    rig.form.errorIsOpen = true;  // a box of an earlier failure is still open
    CommandChannel channel(rig.ctx);
    rig.state.pendingCommand = cmdRate62;
    channel.answerCommandPoll();
    EXPECT_TRUE(rig.form.errors.empty()) << "no second box while one is open";
    rig.form.errorIsOpen = false;
    channel.answerCommandPoll();
    channel.answerCommandPoll();
    ASSERT_EQ(rig.form.errors.size(), 1U);
    EXPECT_EQ(rig.form.errors[0].text, kFileNotFound);
}

// The transmit poll reads no coefficient file, so the failure that holds the code back at a
// command poll does not apply to it. The code goes out without its values and is cleared, which
// also ends the retries at later command polls.
TEST(BadCoefficientFile, TransmitPollStillDeliversTheBareCode) {
    test::Rig rig;
    CommandChannel channel(rig.ctx);
    rig.state.pendingCommand = cmdRate31;
    channel.answerCommandPoll();
    channel.answerTxPoll();
    EXPECT_EQ(rig.log.str(), "00 20");
    EXPECT_EQ(rig.state.pendingCommand, 0);
}

}  // namespace
}  // namespace varda
