// Modem switches: first and second click of each button with its captions and codes, the monitor's
// effect on the squelch, and the audio output level.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "control/ModemSwitches.h"
#include "tests/support/CaseName.h"
#include "tests/support/Fakes.h"

namespace varda {
namespace {

using Click = void (ModemSwitches::*)();

// What one click must leave behind: the waiting code, the caption of the row's button and the
// value of the row's flag.
struct After {
    std::uint8_t code;
    std::string caption;
    bool toggle;
};

struct SwitchCase {
    std::string name;
    // Usually the same handler twice; the monitor row that ends with a DCD click needs two
    // different ones.
    Click first, second;
    Ctl button;  // whose caption is checked
    // A pointer to a member, so that one test body can read a different flag of the state for each
    // row.
    bool TerminalState::*toggle;
    After afterFirst, afterSecond;
};

std::ostream& operator<<(std::ostream& os, const SwitchCase& c) { return os << c.name; }

class SwitchTable : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTable, FirstAndSecondClick) {
    const SwitchCase& c = GetParam();
    test::Rig rig;
    rig.state.onAir = true;  // no switch is refused on air
    ModemSwitches switches(rig.ctx);
    // Both clicks run on the same rig, so the second starts from what the first left. The braced
    // list needs elements of one type, which holds because the two words decay to const char*
    // inside std::tuple.
    for (const auto& [click, after, which] : {std::tuple{c.first, c.afterFirst, "first"},
                                              std::tuple{c.second, c.afterSecond, "second"}}) {
        (switches.*click)();
        EXPECT_EQ(rig.state.pendingCommand, after.code) << c.name << ", " << which;
        EXPECT_EQ(rig.form.caption(c.button), after.caption) << c.name << ", " << which;
        EXPECT_EQ(rig.state.*c.toggle, after.toggle) << c.name << ", " << which;
    }
}

// The monitor stores its own code 29 but changes the caption and flag of DCD, which is why its
// rows look at DCDButton. A DCD click after it therefore switches off with 26, whereas a second
// monitor click stores 29 again and leaves DCD on.
INSTANTIATE_TEST_SUITE_P(
    Buttons, SwitchTable,
    ::testing::Values(
        SwitchCase{"Afc", &ModemSwitches::AFCButtonClick, &ModemSwitches::AFCButtonClick, Ctl::AFCButton,
                   &TerminalState::afcOn, {27, "AFC ON", true}, {28, "AFC OFF", false}},
        SwitchCase{"FastLock", &ModemSwitches::FASTAFCClick, &ModemSwitches::FASTAFCClick, Ctl::FASTAFC,
                   &TerminalState::fastLockOn, {46, "FAST LOCK ON", true}, {47, "FAST LOCK OFF", false}},
        SwitchCase{"Dcd", &ModemSwitches::DCDButtonClick, &ModemSwitches::DCDButtonClick, Ctl::DCDButton,
                   &TerminalState::dcdOn, {25, "&DCD ON", true}, {26, "&DCD OFF", false}},
        SwitchCase{"Rev", &ModemSwitches::REVClick, &ModemSwitches::REVClick, Ctl::REV, &TerminalState::reverseOn,
                   {23, "RE&V ON", true}, {24, "RE&V OFF", false}},
        SwitchCase{"MoniThenDcdSwitchesSquelchOff", &ModemSwitches::MONIButtonClick, &ModemSwitches::DCDButtonClick,
                   Ctl::DCDButton, &TerminalState::dcdOn, {29, "&DCD ON", true}, {26, "&DCD OFF", false}},
        SwitchCase{"MoniHasNoToggleOfItsOwn", &ModemSwitches::MONIButtonClick, &ModemSwitches::MONIButtonClick,
                   Ctl::DCDButton, &TerminalState::dcdOn, {29, "&DCD ON", true}, {29, "&DCD ON", true}}),
    test::CaseName{});

// The window runs NFClick after an arrow moved the up-down; an arrow at a limit moves nothing and
// runs nothing, which the window's own up-down tests show.
void clickArrow(test::FakeForm& form, ModemSwitches& switches, bool up) {
    // The position has to move first, because NFClick takes the new level from the control.
    form.setPosition(Ctl::NF, form.position(Ctl::NF) + (up ? 1 : -1));
    switches.NFClick();
}

// One arrow click, where position is the level before it and the last three fields are the
// results.
struct LevelCase {
    std::string name;
    int position;
    bool up;
    std::int32_t nfLevel;
    std::string shown;
    std::uint8_t code;
};

std::ostream& operator<<(std::ostream& os, const LevelCase& c) { return os << c.name; }

class LevelTable : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelTable, ArrowSetsLevelTextAndCode) {
    const LevelCase& c = GetParam();
    test::Rig rig;
    rig.form.setPosition(Ctl::NF, c.position);
    // A text that the handler would not produce, so a display left alone cannot pass as updated.
    rig.form.setText(Ctl::NFAmp, "unchanged");
    rig.state.nfLevel = c.position;
    ModemSwitches switches(rig.ctx);
    clickArrow(rig.form, switches, c.up);
    EXPECT_EQ(rig.state.nfLevel, c.nfLevel) << c.name;
    EXPECT_EQ(rig.form.text(Ctl::NFAmp), c.shown) << c.name;
    EXPECT_EQ(rig.state.pendingCommand, c.code) << c.name;
}

// The text shows four millivolts per step: 255 gives 1020, 99 gives 396 and 0 gives 0. The code is
// 30 at each level, so the level itself is found in nfLevel and not in the code. Two rows end at
// 255 and 0, the outermost levels tested.
INSTANTIATE_TEST_SUITE_P(Arrows, LevelTable,
                         ::testing::Values(LevelCase{"UpFrom254", 254, true, 255, "1020mVss", 30},
                                           LevelCase{"DownFrom100", 100, false, 99, "396mVss", 30},
                                           LevelCase{"DownFrom1", 1, false, 0, "0mVss", 30}),
                         test::CaseName{});

}  // namespace
}  // namespace varda
