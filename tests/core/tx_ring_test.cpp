// The transmit ring: txPut at the wrap and when full, and filling it to its 9999 bytes.
#include <gtest/gtest.h>

#include <string>

#include "ground/TxRing.h"
#include "tests/support/CaseName.h"

namespace varda {
namespace {

// Puts bytes into a TxRing laid over a TerminalState and checks the return value, the write
// position and the slot concerned. The write position names the next slot to fill and runs from 1
// to 10000 before wrapping to 1. Equal positions mean empty, so one slot stays unused and a put
// that would make them meet is refused.
struct RingCase {
    std::string name;
    std::int32_t readPos, writePos;
    std::uint8_t byte;
    bool taken;  // false: the ring was full
    std::int32_t writePosAfter;
};

std::ostream& operator<<(std::ostream& os, const RingCase& c) { return os << c.name; }

class RingTable : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingTable, PutsOrDrops) {
    const RingCase& c = GetParam();
    TerminalState state = runningState();
    state.txReadPos = c.readPos;
    state.txWritePos = c.writePos;
    state.txRing.fill('o');  // "unsent" bytes everywhere
    EXPECT_EQ(TxRing(state).txPut(c.byte), c.taken) << c.name;
    EXPECT_EQ(state.txWritePos, c.writePosAfter) << c.name;
    if (c.readPos != c.writePos) {
        EXPECT_NE(state.txWritePos, state.txReadPos) << c.name << ": a ring with bytes never reads as empty";
    }
    // Storing is judged by whether the position moved, not by taken: a zero byte returns true,
    // even with a full ring, yet is not written.
    const bool stored = c.writePosAfter != c.writePos;
    EXPECT_EQ(state.txRing[static_cast<std::size_t>(c.writePos)], stored ? c.byte : 'o') << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Puts, RingTable,
    ::testing::Values(RingCase{"Start", 1, 1, 'a', true, 2},
                      RingCase{"AtTheWrapLandsOn10000", 5, 10000, 'a', true, 1},
                      RingCase{"AfterTheWrapLandsOn1", 5, 1, 'b', true, 2},
                      RingCase{"NineThousandNineHundredNinetyEightWaiting", 1, 9999, 'a', true, 10000},
                      RingCase{"FullDrops", 1, 10000, 'a', false, 10000},
                      RingCase{"FullAcrossTheWrap", 5000, 4999, 'a', false, 4999},
                      RingCase{"FullAtTheWrap", 10000, 9999, 'a', false, 9999},
                      RingCase{"ZeroIsLeftOut", 1, 1, 0, true, 1},
                      RingCase{"ZeroInAFullRingIsLeftOut", 1, 10000, 0, true, 10000}),
    test::CaseName{});

TEST(TxRing, FillsToNineThousandNineHundredNinetyNine) {
    TerminalState state = runningState();
    // Starting at 7 forces a wrap during the fill: 9999 puts lead to 10006, which is position 6,
    // just behind the read position. The surplus puts must return false and move nothing.
    state.txReadPos = state.txWritePos = 7;
    TxRing ring(state);
    int accepted = 0;
    for (int i = 0; i < kRingSize + 5; ++i) accepted += ring.txPut('z') ? 1 : 0;
    EXPECT_EQ(accepted, kRingCapacity);
    EXPECT_EQ(ring.unsentCount(), kRingCapacity);
    EXPECT_EQ(ring.room(), 0);
    EXPECT_EQ(state.txWritePos, 6);
}

}  // namespace
}  // namespace varda
