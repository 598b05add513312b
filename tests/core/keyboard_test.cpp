// The keyboard: key handling with reflection and umlaut expansion, the TX and RX switches and the umlaut
// menu entry.
#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

#include <string>
#include <vector>

#include "display/ReceivedText.h"
#include "ground/LineNames.h"
#include "ground/TxRing.h"
#include "tests/support/Fakes.h"
#include "transmit/Keyboard.h"

namespace varda {
namespace {

// Feeds key codes to Keyboard and checks the bytes it leaves in the transmit ring, along with the
// reflection flag, the pending command, the beeps and the form's controls. A key is first
// reflected if reflection is on, then expanded if it is an umlaut and the menu entry is ticked,
// and then stored; a zero result is dropped. Ctrl-Z (26) flips reflection and stores nothing. The
// later tests cover a ring with little or no room and the TX and RX clicks, which share the ring
// positions and the pending command with the keys.
constexpr std::uint8_t K = kReflectionConstant;

// Walks from the read to the write position without moving either, so it can be called repeatedly;
// equal positions mean nothing is queued. TxRing::next takes care of the wrap.
std::vector<std::uint8_t> queued(const TerminalState& s) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t p = s.txReadPos; p != s.txWritePos; p = TxRing::next(p)) {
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
    // Reflection is a lasting state, flipped by each Ctrl-Z among the keys, so it is checked as
    // well as the bytes.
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
    // Both positions start at 1 in a new rig, so the write position also gives the number of bytes
    // stored.
    EXPECT_EQ(rig.state.txWritePos, 1 + static_cast<std::int32_t>(c.stored.size())) << c.name;
    EXPECT_EQ(rig.state.invertText, c.invertAfter) << c.name;
    EXPECT_EQ(rig.state.pendingCommand, 0) << c.name;
    EXPECT_EQ(rig.form.beeps, 0) << c.name;
}

// Applying it twice gives the code back, K - (K - x) = x, with the cast keeping the result in one
// byte. A table entry can therefore type reflected(228) to have the keyboard arrive at 228.
constexpr std::uint8_t reflected(std::uint8_t x) { return static_cast<std::uint8_t>(K - x); }

// The two mixed umlaut cases fix the order of the steps. reflected(228) turns into 228 and is then
// expanded to 'a', 'e', which are stored without a second reflection; a typed 228 turns into
// another code before the umlaut check and stays one byte. The zero check also comes after
// reflection: K becomes 0 and is dropped.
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
    // An unusual colour, so that a fixed white in place of the form's window colour would fail the
    // last comparison.
    rig.form.windowColour = Rgb{250, 249, 248};
    Keyboard keyboard(rig.ctx);
    keyboard.INPUTKeyPress(26);
    EXPECT_EQ(rig.form.colorOf(Ctl::INPUT), colors::clAqua);
    keyboard.INPUTKeyPress(26);
    EXPECT_EQ(rig.form.colorOf(Ctl::INPUT), (Rgb{250, 249, 248})) << "back to the system's window colour";
    EXPECT_EQ(rig.state.txWritePos, 1);
}

// Expansion and reflection happen when the key is pressed, not when the byte is sent: the 'o', 'e'
// already queued survive both switches.
TEST(Keyboard, TogglingLaterDoesNotChangeQueuedBytes) {
    test::Rig rig;
    rig.form.setTick(Ctl::Umlaute1, true);
    Keyboard keyboard(rig.ctx);
    keyboard.INPUTKeyPress(246);
    keyboard.Umlaute1Click();
    keyboard.INPUTKeyPress(26);
    EXPECT_EQ(queued(rig.state), (std::vector<std::uint8_t>{'o', 'e'}));
}

// ---- A full ring -------------------------------------------------------------------------------

struct FullCase {
    std::string name;
    // Free places left in the ring before the key.
    std::int32_t room;
    std::uint8_t key;
    // What INPUTKeyPress returns; it is true for Ctrl-Z too, although that stores nothing.
    bool taken;
    std::vector<std::uint8_t> stored;
};

std::ostream& operator<<(std::ostream& os, const FullCase& c) { return os << c.name; }

class FullRingTable : public ::testing::TestWithParam<FullCase> {};

// A key goes whole or not at all, and a refused key warns once.
TEST_P(FullRingTable, RefusesTheKeyWithOneWarning) {
    const FullCase& c = GetParam();
    test::Rig rig;
    rig.form.setTick(Ctl::Umlaute1, true);
    // Leaves exactly c.room free places, as the read position is still 1. With room 0 the write
    // position is kRingCapacity + 1, which differs from the read position, so a full ring is not
    // mistaken for an empty one.
    rig.state.txWritePos = 1 + kRingCapacity - c.room;
    Keyboard keyboard(rig.ctx);
    EXPECT_EQ(keyboard.INPUTKeyPress(c.key), c.taken) << c.name;
    EXPECT_EQ(rig.form.beeps, c.taken ? 0 : 1) << c.name;
    std::vector<std::uint8_t> stored;
    // Starts at the old write position, not the read position, so only bytes added by this key are
    // collected.
    for (std::int32_t p = 1 + kRingCapacity - c.room; p != rig.state.txWritePos; p = TxRing::next(p)) {
        stored.push_back(rig.state.txRing[static_cast<std::size_t>(p)]);
    }
    EXPECT_EQ(stored, c.stored) << c.name;
}

// An umlaut needs room for both letters: with one place left 228 stores nothing, not a lone 'a'.
// Ctrl-Z needs no room, so even a full ring neither refuses it nor beeps.
INSTANTIATE_TEST_SUITE_P(Keys, FullRingTable,
                         ::testing::Values(FullCase{"LastPlace", 1, 'a', true, {'a'}},
                                           FullCase{"Full", 0, 'a', false, {}},
                                           FullCase{"UmlautNeedsTwoPlaces", 1, 228, false, {}},
                                           FullCase{"UmlautInTheLastTwo", 2, 228, true, {'a', 'e'}},
                                           FullCase{"CtrlZStillSwitches", 0, 26, true, {}}),
                         test::CaseName{});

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
    // Cleared so that the next check sees a newly stored command, not the first click's.
    rig.state.pendingCommand = 0;
    keyboard.TXMClick();
    EXPECT_EQ(rig.state.pendingCommand, cmdTx) << "TX while transmitting stores 1 again";
}

TEST(Keyboard, RXMClickDropsUnsentText) {
    test::Rig rig;
    rig.state.rxAfterCq = true;
    rig.state.rxAfterOver = true;
    // Equal positions make the ring empty, here at a place other than the start, so RX cannot pass
    // by resetting to 1.
    rig.state.txReadPos = rig.state.txWritePos = 9998;
    Keyboard keyboard(rig.ctx);
    keyboard.TXMClick();
    for (char c : std::string("typed ahead")) keyboard.INPUTKeyPress(static_cast<std::uint8_t>(c));
    keyboard.RXMClick();
    EXPECT_EQ(rig.state.pendingCommand, cmdRx);
    EXPECT_EQ(TxRing::unsentCount(rig.state), 0);
    // RX discards the text by moving the write position back to the read position, which has not
    // moved.
    EXPECT_EQ(rig.state.txWritePos, 9998);
    EXPECT_EQ(rig.state.txRing[9998], 't') << "the bytes are not erased";
    EXPECT_TRUE(rig.form.down(Ctl::RXSpeedButton));
    EXPECT_FALSE(rig.form.down(Ctl::TXSpeedButton));
    EXPECT_TRUE(rig.state.rxAfterCq) << "RX leaves the macros' request alone";
    EXPECT_TRUE(rig.state.rxAfterOver);
}

}  // namespace
}  // namespace varda
