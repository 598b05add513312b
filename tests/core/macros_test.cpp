// Canned texts and macros: the OVER bytes and field order, QRZ, CQ replacing the queue, Rig
// appending, missing and empty files, the callsign upload request and CW identification.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "tests/support/CaseName.h"
#include "ground/TxRing.h"
#include "tests/support/Fakes.h"
#include "transmit/Macros.h"

namespace varda {
namespace {

// The unsent bytes of the ring, oldest first.
std::string queued(const TerminalState& s) {
    std::string out;
    // Equal positions mean an empty ring and give an empty string. The walk must go through next,
    // because the unsent text may run past the ring's end, as it does in QueueTable. Neither
    // position is moved, so reading here consumes nothing.
    for (std::int32_t p = s.txReadPos; p != s.txWritePos; p = TxRing::next(p)) {
        out.push_back(static_cast<char>(s.txRing[static_cast<std::size_t>(p)]));
    }
    return out;
}

// One click on an OVER field. An empty bytes means that the click must queue nothing, and
// callsAfter holds the five call fields as the click leaves them, since the raised letters are
// written back to the form.
struct OverCase {
    std::string name;
    int field;
    std::array<std::string, 5> calls;
    std::string mycall;
    std::string bytes;
    std::array<std::string, 5> callsAfter;
};

// GoogleTest prints a parameter through this operator, so a failing row shows its name instead of
// a raw byte dump.
std::ostream& operator<<(std::ostream& os, const OverCase& c) { return os << c.name; }

class OverTable : public ::testing::TestWithParam<OverCase> {};

// Index i stands for the field that overClick numbers i + 1, so the order here must stay that of
// the fields.
constexpr Ctl kCalls[] = {Ctl::call1, Ctl::call2, Ctl::call3, Ctl::call4, Ctl::call5};

TEST_P(OverTable, QueuesTheHandOver) {
    const OverCase& c = GetParam();
    test::Rig rig;
    for (std::size_t i = 0; i < 5; ++i) rig.form.setText(kCalls[i], c.calls[i]);
    rig.form.setText(Ctl::MYCALL, c.mycall);
    // Set before the click so that a code stored by overClick would overwrite it and show.
    rig.state.pendingCommand = 9;
    Macros macros(rig.ctx);
    macros.overClick(c.field);

    EXPECT_EQ(queued(rig.state), c.bytes) << c.name;
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(rig.form.text(kCalls[i]), c.callsAfter[i]) << c.name << " call" << i + 1;
    // The return to receive is armed exactly when something was queued, so an unknown field must
    // leave the flag false.
    EXPECT_EQ(rig.state.rxAfterOver, !c.bytes.empty()) << c.name;
    // OVER neither stores a command nor touches the TX button: it ends a transmission in progress.
    EXPECT_EQ(rig.state.pendingCommand, 9) << c.name;
    EXPECT_TRUE(rig.form.down(Ctl::RXSpeedButton)) << c.name;
}

// The clicked call comes first and the other four follow in field order, each behind one space, so
// field 4 of A to E gives D A B C E. An empty call still adds its space, and a call of one blank
// therefore adds two. Calls are raised to capitals but MYCALL is queued as typed, which is why ef3
// stays small. Field 6 queues nothing and leaves even the small letters in the call fields.
INSTANTIATE_TEST_SUITE_P(
    Fields, OverTable,
    ::testing::Values(
        OverCase{"Call3", 3, {"ab1", " ", "cd2", " ", " "}, "ef3", "\r CD2 AB1" "  " "  " "  " " de ef3 k",
                 {"AB1", " ", "CD2", " ", " "}},
        OverCase{"Call1", 1, {"a", "b", "c", "d", "e"}, "ME", "\r A B C D E de ME k", {"A", "B", "C", "D", "E"}},
        OverCase{"Call2", 2, {"a", "b", "c", "d", "e"}, "ME", "\r B A C D E de ME k", {"A", "B", "C", "D", "E"}},
        OverCase{"Call4", 4, {"a", "b", "c", "d", "e"}, "ME", "\r D A B C E de ME k", {"A", "B", "C", "D", "E"}},
        OverCase{"Call5", 5, {"a", "b", "c", "d", "e"}, "ME", "\r E A B C D de ME k", {"A", "B", "C", "D", "E"}},
        OverCase{"EmptyFieldsKeepTheirSpace", 2, {"", "", "x", "", ""}, "", "\r   X   de  k", {"", "", "X", "", ""}},
        OverCase{"OnlyAToZAreRaised", 1, {"\xe4o/p", "", "", "", ""}, "my1", "\r \xe4O/P     de my1 k",
                 {"\xe4O/P", "", "", "", ""}},
        OverCase{"NoSuchField", 6, {"a", "b", "c", "d", "e"}, "ME", "", {"a", "b", "c", "d", "e"}}),
    test::CaseName{});

// Actions on a ring that already holds "abc", wrapped around its end, with a code waiting.
struct QueueCase {
    std::string name;
    std::function<void(Macros&)> action;
    // An empty string is a file that exists with no bytes, which differs from no value: an empty
    // cq.txt still clears the queue and switches to transmit, while a missing one leaves both
    // alone.
    std::optional<std::string> cq, rig;  // nothing: the file is missing
    std::string queue;
    std::uint8_t code;
    bool txDown, rxAfterCq, rxAfterOver;
    std::string error;
};

std::ostream& operator<<(std::ostream& os, const QueueCase& c) { return os << c.name; }

class QueueTable : public ::testing::TestWithParam<QueueCase> {};

// Differs from 1, the code that CQ and QRZ store, so a row expecting it shows that the click
// stored nothing.
constexpr std::uint8_t kWaiting = 3;

TEST_P(QueueTable, QueuesAndSwitches) {
    const QueueCase& c = GetParam();
    test::Rig rig;
    if (c.cq) rig.files.put("cq.txt", *c.cq);
    if (c.rig) rig.files.put("rig.txt", *c.rig);
    rig.form.setText(Ctl::MYCALL, "dl1abc");
    // Equal positions make the ring empty, and starting at the last slot puts the 'a' there and
    // carries 'b' and 'c' round to the start.
    rig.state.txReadPos = rig.state.txWritePos = kRingSize - 1;
    for (char ch : std::string("abc")) TxRing(rig.state).txPut(static_cast<std::uint8_t>(ch));
    rig.state.pendingCommand = kWaiting;
    Macros macros(rig.ctx);
    c.action(macros);

    EXPECT_EQ(queued(rig.state), c.queue) << c.name;
    EXPECT_EQ(rig.state.pendingCommand, c.code) << c.name;
    EXPECT_EQ(rig.form.down(Ctl::TXSpeedButton), c.txDown) << c.name;
    EXPECT_EQ(rig.state.rxAfterCq, c.rxAfterCq) << c.name;
    EXPECT_EQ(rig.state.rxAfterOver, c.rxAfterOver) << c.name;
    if (c.error.empty()) {
        EXPECT_TRUE(rig.form.errors.empty()) << c.name;
    } else {
        // An ASSERT, because the next two lines index errors[0] and must not run on an empty list.
        ASSERT_EQ(rig.form.errors.size(), 1u) << c.name;
        EXPECT_EQ(rig.form.errors[0].title, "Varda") << c.name;
        EXPECT_EQ(rig.form.errors[0].text, c.error) << c.name;
    }
}

// These three actions are shared by the queue, full-ring and read tables.
const auto cq = [](Macros& m) { m.CQButtonClick(); };
const auto rigText = [](Macros& m) { m.RigButtonClick(); };
const auto qrz = [](Macros& m) { m.Button5Click(); };

// CQ discards the waiting "abc" and Rig and QRZ append to it. Rig puts a carriage return before
// the file's text, so even an empty rig.txt queues one byte. CQ arms rxAfterCq and QRZ arms
// rxAfterOver, while Rig leaves the waiting code and the TX button as they were. The byte strings
// with a zero inside are built with an explicit length, since a plain literal would end at the
// zero.
INSTANTIATE_TEST_SUITE_P(
    Actions, QueueTable,
    ::testing::Values(
        QueueCase{"CqReplacesTheQueue", cq, "cq cq de dl1abc\r\n", {}, "cq cq de dl1abc\r\n", 1, true, true, false, ""},
        QueueCase{"CqBytesPassUnchangedButZero", cq, std::string("\xe4\x00\x1a\n", 4), {}, std::string("\xe4\x1a\n", 3), 1, true,
                  true, false, ""},
        QueueCase{"CqEmptyFileStillSwitches", cq, "", {}, "", 1, true, true, false, ""},
        QueueCase{"CqMissingChangesNothing", cq, {}, {}, "abc", kWaiting, false, false, false, "File not found"},
        QueueCase{"RigAppends", rigText, {}, "TRX 5 W", "abc\rTRX 5 W", kWaiting, false, false, false, ""},
        QueueCase{"RigEmptyFileQueuesCarriageReturn", rigText, {}, "", "abc\r", kWaiting, false, false, false, ""},
        QueueCase{"RigMissingChangesNothing", rigText, "cq", {}, "abc", kWaiting, false, false, false, "File not found"},
        QueueCase{"QrzAppendsAndSwitches", qrz, {}, {}, "abc QRZ de dl1abc pse k", 1, true, false, true, ""}),
    test::CaseName{});

// However many bytes a click finds no room for, the operator hears one warning, and what fits is queued.
struct FullCase {
    std::string name;
    std::function<void(Macros&)> action;
    std::int32_t room;
    std::size_t cqBytes;
    std::int32_t unsentAfter;
};

std::ostream& operator<<(std::ostream& os, const FullCase& c) { return os << c.name; }

class FullRingTable : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullRingTable, WarnsOncePerClick) {
    const FullCase& c = GetParam();
    test::Rig rig;
    rig.files.put("cq.txt", std::string(c.cqBytes, 'c'));
    rig.files.put("rig.txt", "TRX 5 W");
    rig.form.setText(Ctl::MYCALL, "dl1abc");
    // Only the write position is moved, so the queued bytes are whatever the slots hold and just
    // their number counts: room 0 is a full ring, room 3 leaves three places.
    rig.state.txWritePos = 1 + kRingCapacity - c.room;
    Macros macros(rig.ctx);
    c.action(macros);
    EXPECT_EQ(TxRing::unsentCount(rig.state), c.unsentAfter) << c.name;
    EXPECT_EQ(rig.form.beeps, 1) << c.name;
    // The ring is full by now. Rig, QRZ and OVER find no place at all, while CQ empties it and
    // overflows it afresh, so a warning that is given once per Macros object would fail here.
    c.action(macros);
    EXPECT_EQ(rig.form.beeps, 2) << c.name << ": the next click warns again";
}

// Rig needs 8 bytes, the carriage return and the 7 of "TRX 5 W", so with room 3 five are dropped
// for a single beep. In the CQ rows room has no effect on the result, because the click replaces
// what was queued.
INSTANTIATE_TEST_SUITE_P(
    Clicks, FullRingTable,
    ::testing::Values(FullCase{"CqOfAMegabyte", cq, 5, 1 << 20, kRingCapacity},
                      FullCase{"CqLongerThanTheRing", cq, kRingCapacity, kRingSize, kRingCapacity},
                      FullCase{"RigIntoTheLastThree", rigText, 3, 0, kRingCapacity},
                      FullCase{"QrzIntoAFullRing", qrz, 0, 0, kRingCapacity},
                      FullCase{"OverIntoTheLastPlace", [](Macros& m) { m.overClick(1); }, 1, 0, kRingCapacity}),
    test::CaseName{});

// The boundary beside CqLongerThanTheRing: a file of exactly kRingCapacity bytes fills the ring
// without a beep.
TEST(Macros, AClickThatFitsDoesNotWarn) {
    test::Rig rig;
    rig.files.put("cq.txt", std::string(kRingCapacity, 'c'));
    Macros macros(rig.ctx);
    macros.CQButtonClick();
    EXPECT_EQ(TxRing::unsentCount(rig.state), kRingCapacity);
    EXPECT_EQ(rig.form.beeps, 0);
}

// A click reads no more of a canned file than the ring can take, and one byte more to know whether the
// file goes on (which decides the warning): a huge file costs what a ring's worth does. A 0 takes no
// place in the ring, so zeros make the click read further.
struct ReadCase {
    std::string name;
    std::function<void(Macros&)> action;
    std::int32_t room;       // free places in the ring before the click
    std::string file;        // cq.txt and rig.txt alike
    std::size_t mostRead;    // bytes of the file the click may read
    std::int32_t unsentAfter;
    bool warns;
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << c.name; }

class ReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTable, ReadsOnlyWhatCanBeQueued) {
    const ReadCase& c = GetParam();
    test::Rig rig;
    rig.files.put("cq.txt", c.file);
    rig.files.put("rig.txt", c.file);
    rig.state.txWritePos = 1 + kRingCapacity - c.room;
    Macros macros(rig.ctx);
    c.action(macros);
    // An upper bound, so reading less also passes; the unsent count below makes sure that enough
    // was read.
    EXPECT_LE(rig.files.bytesRead, c.mostRead) << c.name;
    EXPECT_EQ(TxRing::unsentCount(rig.state), c.unsentAfter) << c.name;
    EXPECT_EQ(rig.form.beeps, c.warns ? 1 : 0) << c.name;
}

const std::string kMegabyte(1u << 20, 'c');
const std::size_t kRingAndOne = static_cast<std::size_t>(kRingCapacity) + 1;

// CQ starts from an emptied ring, so its limit is the capacity plus the one byte looked at beyond
// it, whatever room says. Rig with room 100 spends one place on the carriage return, leaving 99
// for the file, and the extra byte makes 100. With a full ring that extra byte is all it may read.
// The rows with zeros have a looser limit, four times the bytes needed, and a file of zeros alone
// ends with nothing queued and no warning.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadTable,
    ::testing::Values(
        ReadCase{"CqShortFileWhole", cq, 0, "cq de q0abc", 11, 11, false},
        ReadCase{"CqAMegabyte", cq, 0, kMegabyte, kRingAndOne, kRingCapacity, true},
        ReadCase{"CqExactlyTheRing", cq, 0, std::string(kRingCapacity, 'c'), kRingAndOne, kRingCapacity, false},
        ReadCase{"RigAMegabyteBehindQueuedText", rigText, 100, kMegabyte, 100, kRingCapacity, true},
        ReadCase{"RigIntoAFullRing", rigText, 0, kMegabyte, 1, kRingCapacity, true},
        // 100 zeros ahead of the text: the click reads on until it has a ring's worth and one more.
        ReadCase{"CqZerosFirstReadsFurther", cq, 0, std::string(100, '\0') + kMegabyte.substr(0, 20000),
                 4 * (kRingAndOne + 100), kRingCapacity, true},
        ReadCase{"CqOnlyZeros", cq, 0, std::string(20000, '\0'), 4 * 20000, 0, false}),
    test::CaseName{});

struct CodeCase {
    std::string name;
    std::function<void(Macros&)> action;
    bool onSelectedBefore;
    std::uint8_t code;
    bool onSelectedAfter;
};

std::ostream& operator<<(std::ostream& os, const CodeCase& c) { return os << c.name; }

class CodeTable : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeTable, StoresItsCode) {
    const CodeCase& c = GetParam();
    test::Rig rig;
    // Without this the form keeps its initial choice, in which RadioButton2 is selected.
    if (c.onSelectedBefore) rig.form.setSelected(Ctl::RadioButton1);
    Macros macros(rig.ctx);
    c.action(macros);
    EXPECT_EQ(rig.state.pendingCommand, c.code) << c.name;
    EXPECT_EQ(rig.form.selected(Ctl::RadioButton1), c.onSelectedAfter) << c.name;
    EXPECT_EQ(rig.form.selected(Ctl::RadioButton2), !c.onSelectedAfter) << c.name;
    EXPECT_TRUE(TxRing::empty(rig.state)) << c.name;
}

// The CwIdOn and CwIdOff rows begin with the selection they expect afterwards, so they check the
// code and that the selection stays. The two cwcllClick rows show that it selects RadioButton1
// from either state and stores 37 both times.
INSTANTIATE_TEST_SUITE_P(
    Codes, CodeTable,
    ::testing::Values(CodeCase{"CallsignUpload", [](Macros& m) { m.MYCButtonClick(); }, false, 20, false},
                      CodeCase{"CwIdOn", [](Macros& m) { m.CWIDONButtonClick(); }, true, 21, true},
                      CodeCase{"CwIdOff", [](Macros& m) { m.CWIDOFFButtonClick(); }, false, 22, false},
                      CodeCase{"CwIdOutFromOff", [](Macros& m) { m.cwcllClick(); }, false, 37, true},
                      CodeCase{"CwIdOutFromOn", [](Macros& m) { m.cwcllClick(); }, true, 37, true}),
    test::CaseName{});

}  // namespace
}  // namespace varda
