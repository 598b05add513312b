// The status bar: status frames into panels, level bar and on-air panel; the identification; the
// count of queued bytes.
#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

#include <array>
#include <string>

#include "display/StatusBar.h"
#include "tests/support/Fakes.h"

namespace varda {
namespace {

// Drives a StatusBar against a fake form and terminal state, then reads back the panels, level bar
// and state fields it wrote. Three parameterised tables supply the input: a frame's three bytes,
// an identification byte, or a pair of ring positions. Every row gets a fresh rig, so no row sees
// what another left. StatusBar reaches form and state through rig.ctx, so starting values have to
// be in place before the call under test.
struct FrameCase {
    std::string name;
    // hi and lo form one unsigned 16-bit number in quarters of tunedFreq; flags holds five single
    // bits above a three-bit level.
    std::uint8_t hi, lo, flags;
    std::array<std::string, 7> panels;  // panels 0 to 6; panel 3 is not the frame's
    double tunedFreq;
    // The nearest whole number with halves going up: 0.5 gives 1, where rounding to even would
    // give 0.
    std::int32_t rounded;
    int level;
    bool onAir;
};

std::ostream& operator<<(std::ostream& os, const FrameCase& c) { return os << c.name; }

class StatusFrameTable : public ::testing::TestWithParam<FrameCase> {};

TEST_P(StatusFrameTable, ShowsTheFrame) {
    const FrameCase& c = GetParam();
    test::Rig rig;
    // Start from the other on-air state, so every row shows the panel being set.
    rig.form.setColor(Ctl::OnAirPanel, c.onAir ? colors::clGreen : colors::clRed);
    rig.form.setCaption(Ctl::OnAirPanel, "unset");
    rig.state.onAir = !c.onAir;
    StatusBar bar(rig.ctx);

    bar.applyStatusFrame(c.hi, c.lo, c.flags);

    // Panel 3 is expected to hold its starting text, KeyBufSize: a status frame must leave the
    // queue count to showKeyBufSize.
    for (int panel = 0; panel < 7; ++panel) {
        EXPECT_EQ(rig.form.panelText(panel), c.panels[static_cast<std::size_t>(panel)]) << c.name << ": panel " << panel;
    }
    EXPECT_DOUBLE_EQ(rig.state.tunedFreq, c.tunedFreq) << c.name;
    EXPECT_EQ(rig.state.roundedTunedFreq, c.rounded) << c.name;
    EXPECT_EQ(rig.form.position(Ctl::Aussteuerung), c.level) << c.name;
    EXPECT_EQ(rig.state.onAir, c.onAir) << c.name;
    EXPECT_EQ(rig.form.colorOf(Ctl::OnAirPanel), c.onAir ? colors::clRed : colors::clGreen) << c.name;
    EXPECT_EQ(rig.form.caption(Ctl::OnAirPanel), c.onAir ? "On Air" : "standby") << c.name;
    EXPECT_EQ(rig.form.panelText(7), "com") << c.name;
    EXPECT_EQ(rig.form.panelText(8), "software") << c.name;
}

// In the first row 0x0F and 0xA0 make 4000, and 4000 / 4 is 1000.00, padded to eight characters.
// Its flags 0x85 split into 0x80, for TX and on air, and level 5. The other bits are 0x40 for
// QPSK, 0x20 for REV, 0x10 for CWID ON and 0x08 for DCD, each set without the others in some row,
// so swapped masks would show.
INSTANTIATE_TEST_SUITE_P(
    Frames, StatusFrameTable,
    ::testing::Values(
        FrameCase{"F0A085", 0x0F, 0xA0, 0x85, {" 1000.00", "BPSK", " ", "KeyBufSize", "TX", "NORM", "CWID OFF"},
                  1000.0, 1000, 5, true},
        FrameCase{"FFFF7F", 0xFF, 0xFF, 0x7F, {"16383.75", "QPSK", "DCD", "KeyBufSize", "RX", "REV", "CWID ON"},
                  16383.75, 16384, 7, false},
        FrameCase{"VOne", 0x00, 0x01, 0x00, {"    0.25", "BPSK", " ", "KeyBufSize", "RX", "NORM", "CWID OFF"},
                  0.25, 0, 0, false},
        FrameCase{"VTwoRoundsUp", 0x00, 0x02, 0x00, {"    0.50", "BPSK", " ", "KeyBufSize", "RX", "NORM", "CWID OFF"},
                  0.5, 1, 0, false},
        FrameCase{"AllZero", 0x00, 0x00, 0x00, {"    0.00", "BPSK", " ", "KeyBufSize", "RX", "NORM", "CWID OFF"},
                  0.0, 0, 0, false},
        FrameCase{"HighBitOfVIsNotASign", 0x80, 0x00, 0x80, {" 8192.00", "BPSK", " ", "KeyBufSize", "TX", "NORM",
                  "CWID OFF"}, 8192.0, 8192, 0, true},
        FrameCase{"EachFlagAlone", 0x00, 0x03, 0x08, {"    0.75", "BPSK", "DCD", "KeyBufSize", "RX", "NORM", "CWID OFF"},
                  0.75, 1, 0, false},
        FrameCase{"CwIdAlone", 0x00, 0x00, 0x10, {"    0.00", "BPSK", " ", "KeyBufSize", "RX", "NORM", "CWID ON"},
                  0.0, 0, 0, false},
        FrameCase{"RevAlone", 0x00, 0x00, 0x20, {"    0.00", "BPSK", " ", "KeyBufSize", "RX", "REV", "CWID OFF"},
                  0.0, 0, 0, false},
        FrameCase{"QpskAlone", 0x00, 0x00, 0x40, {"    0.00", "QPSK", " ", "KeyBufSize", "RX", "NORM", "CWID OFF"},
                  0.0, 0, 0, false}),
    test::CaseName{});

// The first frame sets DCD, QPSK and level 7; the second clears both bits and lowers the level to
// 5. Code that wrote a panel only when its bit is set would leave the old text standing.
TEST(StatusFrame, SecondFrameReplacesEveryPanel) {
    test::Rig rig;
    StatusBar bar(rig.ctx);
    bar.applyStatusFrame(0xFF, 0xFF, 0x7F);
    bar.applyStatusFrame(0x0F, 0xA0, 0x85);
    EXPECT_EQ(rig.form.panelText(2), " ");
    EXPECT_EQ(rig.form.panelText(1), "BPSK");
    EXPECT_EQ(rig.form.position(Ctl::Aussteuerung), 5);
}

struct IdentCase {
    std::string name;
    std::uint8_t b;
    std::string panel;
};

std::ostream& operator<<(std::ostream& os, const IdentCase& c) { return os << c.name; }

class IdentTable : public ::testing::TestWithParam<IdentCase> {};

TEST_P(IdentTable, ShowsInPanel8) {
    test::Rig rig;
    // A different starting text makes the row fail if the call writes nothing.
    rig.form.setPanelText(8, "unknown device connected");
    StatusBar(rig.ctx).showIdentification(GetParam().b);
    EXPECT_EQ(rig.form.panelText(8), GetParam().panel) << GetParam().name;
}

// Only byte 7 counts as found; another value is appended as a raw character, so 65 shows as A. The
// Zero row passes the length 28 because the text before the NUL is 27 characters long, and without
// a length the string would end there and lose it.
INSTANTIATE_TEST_SUITE_P(Bytes, IdentTable,
                         ::testing::Values(IdentCase{"Seven", 7, "Varda(IQ) V1.06 Brelo found"},
                                           IdentCase{"SixtyFive", 65, "Varda(IQ) V1.06 not found: A"},
                                           IdentCase{"Zero", 0, std::string("Varda(IQ) V1.06 not found: \0", 28)},
                                           IdentCase{"Eight", 8, "Varda(IQ) V1.06 not found: \x08"}),
                         test::CaseName{});

struct KeyBufCase {
    std::string name;
    std::int32_t readPos, writePos;
    std::string panel;
};

std::ostream& operator<<(std::ostream& os, const KeyBufCase& c) { return os << c.name; }

class KeyBufTable : public ::testing::TestWithParam<KeyBufCase> {};

TEST_P(KeyBufTable, CountsUnsentBytes) {
    test::Rig rig;
    rig.state.txReadPos = GetParam().readPos;
    rig.state.txWritePos = GetParam().writePos;
    StatusBar(rig.ctx).showKeyBufSize();
    EXPECT_EQ(rig.form.panelText(3), GetParam().panel) << GetParam().name;
}

// Positions run from 1 to 10000, and equal ones mean empty. When the write position is behind the
// read position, 10000 is added to the difference: from 9999 to 2 the unsent bytes sit at 9999,
// 10000 and 1, so 2 - 9999 + 10000 gives 3.
INSTANTIATE_TEST_SUITE_P(Positions, KeyBufTable,
                         ::testing::Values(KeyBufCase{"Empty", 1, 1, "0"}, KeyBufCase{"EmptyAtWrap", 10000, 10000, "0"},
                                           KeyBufCase{"Twelve", 1, 13, "12"},
                                           KeyBufCase{"AcrossTheWrap", 9999, 2, "3"},
                                           KeyBufCase{"Full", 1, 10000, "9999"},
                                           KeyBufCase{"FullAcrossTheWrap", 5000, 4999, "9999"}),
                         test::CaseName{});

}  // namespace
}  // namespace varda
