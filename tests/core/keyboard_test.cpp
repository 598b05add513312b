// The transmit ring and the keyboard: txPut at the wrap and when full, key handling with reflection and
// umlaut expansion, the TX and RX switches and the umlaut menu entry.
#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

#include <string>
#include <vector>

#include "display/ReceivedText.h"
#include "ground/CommandCodes.h"
#include "tests/support/Fakes.h"
#include "transmit/Keyboard.h"
#include "transmit/TxRing.h"

namespace varda {
namespace {

constexpr std::uint8_t K = kReflectionConstant;

std::vector<std::uint8_t> queued(const TerminalState& s) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t p = s.txReadPos; p != s.txWritePos; p = advanceRingPos(p)) {
        bytes.push_back(s.txRing[static_cast<std::size_t>(p)]);
    }
    return bytes;
}

// ---- Key handling ------------------------------------------------------------------------------

struct KeyCase {
    std::string name;
    bool umlauts;
    bool invert;  // reflection on before the keys
    std::vector<std::uint8_t> keys;
    std::vector<std::uint8_t> stored;
    bool invertAfter;
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.name; }

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, StoresWhatTheTableSays) {
    const KeyCase& c = GetParam();
    test::Rig rig;
    rig.form.setTick(Ctl::Umlaute1, c.umlauts);
    rig.state.invertText = c.invert;
    Keyboard keyboard(rig.ctx);
    for (std::uint8_t k : c.keys) keyboard.INPUTKeyPress(k);
    EXPECT_EQ(queued(rig.state), c.stored) << c.name;
    EXPECT_EQ(rig.state.txWritePos, 1 + static_cast<std::int32_t>(c.stored.size())) << c.name;
    EXPECT_EQ(rig.state.invertText, c.invertAfter) << c.name;
    EXPECT_EQ(rig.state.pendingCommand, 0) << c.name;
    EXPECT_EQ(rig.form.beeps, 0) << c.name;
}

constexpr std::uint8_t reflected(std::uint8_t x) { return static_cast<std::uint8_t>(K - x); }

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(
        KeyCase{"PlainText", true, false, {'c', 'q', ' ', '1'}, {'c', 'q', ' ', '1'}, false},
        KeyCase{"EnterStoresCarriageReturn", true, false, {13}, {13}, false},
        KeyCase{"BackspaceStoresEight", true, false, {'a', 8}, {'a', 8}, false},
        KeyCase{"SmallAUmlaut", true, false, {228}, {97, 101}, false},
        KeyCase{"AllSixUmlauts", true, false, {196, 214, 220, 228, 246, 252},
                {'A', 'e', 'O', 'e', 'U', 'e', 'a', 'e', 'o', 'e', 'u', 'e'}, false},
        KeyCase{"UmlautsOff", false, false, {228, 196}, {228, 196}, false},
        KeyCase{"SharpSStaysOneByte", true, false, {223}, {223}, false},
        KeyCase{"ReflectionOn", false, true, {'a', 13}, {reflected('a'), reflected(13)}, true},
        KeyCase{"ReflectedCodeIsExpanded", true, true, {reflected(228)}, {'a', 'e'}, true},
        KeyCase{"TypedUmlautReflectedIsNotExpanded", true, true, {228}, {reflected(228)}, true},
        KeyCase{"CtrlZTwiceChangesNothing", true, false, {26, 26}, {}, false},
        KeyCase{"CtrlZSwitchesReflectionOn", false, false, {26, 'a'}, {reflected('a')}, true},
        KeyCase{"CtrlZSwitchesReflectionOff", false, true, {'a', 26, 'a'}, {reflected('a'), 'a'}, false},
        KeyCase{"ReflectedZeroIsDropped", false, true, {K, 'b'}, {reflected('b')}, true},
        KeyCase{"ZeroIsDropped", false, false, {0, 'b'}, {'b'}, false}),
    test::CaseName{});

TEST(Keyboard, CtrlZColoursTheBox) {
    test::Rig rig;
    rig.form.windowColour = Rgb{250, 249, 248};
    Keyboard keyboard(rig.ctx);
    keyboard.INPUTKeyPress(26);
    EXPECT_EQ(rig.form.colorOf(Ctl::INPUT), colors::clAqua);
    keyboard.INPUTKeyPress(26);
    EXPECT_EQ(rig.form.colorOf(Ctl::INPUT), (Rgb{250, 249, 248})) << "back to the system's window colour";
    EXPECT_EQ(rig.state.txWritePos, 1);
}

TEST(Keyboard, TogglingLaterDoesNotChangeQueuedBytes) {
    test::Rig rig;
    rig.form.setTick(Ctl::Umlaute1, true);
    Keyboard keyboard(rig.ctx);
    keyboard.INPUTKeyPress(246);
    keyboard.Umlaute1Click();
    keyboard.INPUTKeyPress(26);
    EXPECT_EQ(queued(rig.state), (std::vector<std::uint8_t>{'o', 'e'}));
}

TEST(Keyboard, Umlaute1ClickInvertsTheTick) {
    test::Rig rig;
    rig.form.setTick(Ctl::Umlaute1, true);
    Keyboard keyboard(rig.ctx);
    keyboard.Umlaute1Click();
    EXPECT_FALSE(rig.form.tick(Ctl::Umlaute1));
    keyboard.Umlaute1Click();
    EXPECT_TRUE(rig.form.tick(Ctl::Umlaute1));
}

// ---- TX and RX ---------------------------------------------------------------------------------

TEST(Keyboard, TXMClickStoresTxAndFocusesInput) {
    test::Rig rig;
    rig.state.rxAfterCq = true;
    Keyboard keyboard(rig.ctx);
    keyboard.INPUTKeyPress('x');
    keyboard.TXMClick();
    EXPECT_EQ(rig.state.pendingCommand, cmdTx);
    EXPECT_EQ(rig.form.focus, Ctl::INPUT);
    EXPECT_TRUE(rig.form.down(Ctl::TXSpeedButton));
    EXPECT_FALSE(rig.form.down(Ctl::RXSpeedButton));
    EXPECT_EQ(queued(rig.state), std::vector<std::uint8_t>{'x'}) << "queued text stays";
    EXPECT_TRUE(rig.state.rxAfterCq);
    rig.state.pendingCommand = 0;
    keyboard.TXMClick();
    EXPECT_EQ(rig.state.pendingCommand, cmdTx) << "TX while transmitting stores 1 again";
}

TEST(Keyboard, RXMClickDropsUnsentText) {
    test::Rig rig;
    rig.state.rxAfterCq = true;
    rig.state.rxAfterOver = true;
    rig.state.txReadPos = rig.state.txWritePos = 9998;
    Keyboard keyboard(rig.ctx);
    keyboard.TXMClick();
    for (char c : std::string("typed ahead")) keyboard.INPUTKeyPress(static_cast<std::uint8_t>(c));
    keyboard.RXMClick();
    EXPECT_EQ(rig.state.pendingCommand, cmdRx);
    EXPECT_EQ(unsentCount(rig.state), 0);
    EXPECT_EQ(rig.state.txWritePos, 9998);
    EXPECT_EQ(rig.state.txRing[9998], 't') << "the bytes are not erased";
    EXPECT_TRUE(rig.form.down(Ctl::RXSpeedButton));
    EXPECT_FALSE(rig.form.down(Ctl::TXSpeedButton));
    EXPECT_TRUE(rig.state.rxAfterCq) << "RX leaves the macros' request alone";
    EXPECT_TRUE(rig.state.rxAfterOver);
}

// ---- The ring ----------------------------------------------------------------------------------

struct RingCase {
    std::string name;
    std::int32_t readPos, writePos;
    std::uint8_t byte;
    bool queuedIt;
    std::int32_t writePosAfter;
    int beeps;
};

std::ostream& operator<<(std::ostream& os, const RingCase& c) { return os << c.name; }

class RingTable : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingTable, PutsOrDrops) {
    const RingCase& c = GetParam();
    test::Rig rig;
    rig.state.txReadPos = c.readPos;
    rig.state.txWritePos = c.writePos;
    rig.state.txRing.fill('o');  // "unsent" bytes everywhere
    EXPECT_EQ(txPut(rig.state, rig.form, c.byte), c.queuedIt) << c.name;
    EXPECT_EQ(rig.state.txWritePos, c.writePosAfter) << c.name;
    EXPECT_EQ(rig.form.beeps, c.beeps) << c.name;
    if (c.readPos != c.writePos) {
        EXPECT_NE(rig.state.txWritePos, rig.state.txReadPos) << c.name << ": a ring with bytes never reads as empty";
    }
    if (c.queuedIt) {
        EXPECT_EQ(rig.state.txRing[static_cast<std::size_t>(c.writePos)], c.byte) << c.name;
    } else {
        EXPECT_EQ(rig.state.txRing[static_cast<std::size_t>(c.writePos)], 'o') << c.name << ": nothing overwritten";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Puts, RingTable,
    ::testing::Values(RingCase{"Start", 1, 1, 'a', true, 2, 0},
                      RingCase{"AtTheWrapLandsOn10000", 5, 10000, 'a', true, 1, 0},
                      RingCase{"AfterTheWrapLandsOn1", 5, 1, 'b', true, 2, 0},
                      RingCase{"NineThousandNineHundredNinetyEightWaiting", 1, 9999, 'a', true, 10000, 0},
                      RingCase{"FullDropsAndBeeps", 1, 10000, 'a', false, 10000, 1},
                      RingCase{"FullAcrossTheWrap", 5000, 4999, 'a', false, 4999, 1},
                      RingCase{"FullAtTheWrap", 10000, 9999, 'a', false, 9999, 1},
                      RingCase{"ZeroIsDroppedSilently", 1, 1, 0, false, 1, 0},
                      RingCase{"ZeroInAFullRingIsDroppedSilently", 1, 10000, 0, false, 10000, 0}),
    test::CaseName{});

TEST(TxRing, FillsToNineThousandNineHundredNinetyNine) {
    test::Rig rig;
    rig.state.txReadPos = rig.state.txWritePos = 7;
    int accepted = 0;
    for (int i = 0; i < kRingSize + 5; ++i) accepted += txPut(rig.state, rig.form, 'z') ? 1 : 0;
    EXPECT_EQ(accepted, kRingCapacity);
    EXPECT_EQ(unsentCount(rig.state), kRingCapacity);
    EXPECT_EQ(rig.form.beeps, 6);
    EXPECT_EQ(rig.state.txWritePos, 6);
}

}  // namespace
}  // namespace varda
