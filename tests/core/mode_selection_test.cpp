// Mode selection: the symbol rates with their refusal on air, the QPSK variants, the BPSK/QPSK pair
// and the RRC and IQ toggles.
#include <gtest/gtest.h>

#include <vector>

#include "control/ModeSelection.h"
#include "tests/support/CaseName.h"
#include "tests/support/Fakes.h"

namespace varda {
namespace {

using Click = void (ModeSelection::*)();

// Each list holds the entries of one exclusive group, and ticked reads the whole group so that a
// tick left on a former choice is noticed.
constexpr Ctl kRateEntries[] = {Ctl::PSK161, Ctl::PSK211, Ctl::PSK311, Ctl::PSK421, Ctl::PSK621, Ctl::PSK1241};
constexpr Ctl kVariantEntries[] = {Ctl::QPSK51, Ctl::QPSK71, Ctl::QPSK81, Ctl::QPSK91};

// A code that was waiting before the click, so a row shows whether the click replaced it.
constexpr std::uint8_t kWaiting = 9;

// Taking the array by reference lets N be deduced, so both lists fit without passing a length. The
// result follows the order of the list, not the order of the clicks.
template <std::size_t N>
std::vector<Ctl> ticked(const test::FakeForm& form, const Ctl (&entries)[N]) {
    std::vector<Ctl> out;
    for (Ctl c : entries) {
        if (form.tick(c)) out.push_back(c);
    }
    return out;
}

// The clicks of a row run in order on one ModeSelection, and the remaining fields describe the
// state after the last of them. For a refused row they describe the state before the first.
struct RateCase {
    std::string name;
    bool onAir;
    std::vector<Click> clicks;
    std::uint8_t code;
    double rateScale;
    std::string mode;
    Ctl tickedEntry;
};

std::ostream& operator<<(std::ostream& os, const RateCase& c) { return os << c.name; }

class RateTable : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateTable, StoresCodeScaleModeAndTick) {
    const RateCase& c = GetParam();
    test::Rig rig;
    // Refused rows expect this text to survive. Their scale of 1.0 and the tick on PSK311 come
    // from the fresh rig and are not set here.
    rig.form.setText(Ctl::MODE, "PSK31");
    rig.state.pendingCommand = kWaiting;
    rig.state.onAir = c.onAir;
    ModeSelection modes(rig.ctx);
    // The inner parentheses are required, because a call binds tighter than the .* operator.
    for (Click click : c.clicks) (modes.*click)();

    EXPECT_EQ(rig.state.pendingCommand, c.code) << c.name;
    // Exact comparison suits these doubles, as the scale is expected to be the very constant of
    // the row and not a computed value.
    EXPECT_EQ(rig.state.rateScale, c.rateScale) << c.name;
    EXPECT_EQ(rig.form.text(Ctl::MODE), c.mode) << c.name;
    // Comparing with a list of one entry checks two things at once: the chosen rate is ticked and
    // no other rate is.
    EXPECT_EQ(ticked(rig.form, kRateEntries), std::vector<Ctl>{c.tickedEntry}) << c.name;
}

// The scale is relative to PSK31 at 1.0, so Varda16 has 0.5 and Varda124 has 4.0. The codes do not
// rise with the rate: 44 and 45 belong to the rates between 31, 32 and 33, so a code cannot be
// worked out from an entry's place. The last row runs four clicks in one go, and since none of
// them selects PSK31, a single accepted click would leave its code, scale and tick behind.
INSTANTIATE_TEST_SUITE_P(
    Entries, RateTable,
    ::testing::Values(
        RateCase{"Varda16", false, {&ModeSelection::PSK161Click}, 31, 0.5, "Varda16", Ctl::PSK161},
        RateCase{"Varda21", false, {&ModeSelection::PSK211Click}, 44, 0.75, "Varda21", Ctl::PSK211},
        RateCase{"Psk31", false, {&ModeSelection::PSK311Click}, 32, 1.0, "PSK31", Ctl::PSK311},
        RateCase{"Varda42", false, {&ModeSelection::PSK421Click}, 45, 1.43, "Varda42", Ctl::PSK421},
        RateCase{"Varda62", false, {&ModeSelection::PSK621Click}, 33, 2.0, "Varda62", Ctl::PSK621},
        RateCase{"Varda124", false, {&ModeSelection::PSK1241Click}, 36, 4.0, "Varda124", Ctl::PSK1241},
        RateCase{"SecondChoiceWins", false, {&ModeSelection::PSK161Click, &ModeSelection::PSK311Click}, 32, 1.0,
                 "PSK31", Ctl::PSK311},
        RateCase{"Varda62RefusedOnAir", true, {&ModeSelection::PSK621Click}, kWaiting, 1.0, "PSK31", Ctl::PSK311},
        RateCase{"EveryRateRefusedOnAir", true,
                 {&ModeSelection::PSK161Click, &ModeSelection::PSK211Click, &ModeSelection::PSK421Click,
                  &ModeSelection::PSK1241Click},
                 kWaiting, 1.0, "PSK31", Ctl::PSK311}),
    test::CaseName{});

// One choice of a QPSK variant. The caption is that of the QPSK button, which takes the variant's
// name while the tick marks the menu entry.
struct VariantCase {
    std::string name;
    bool onAir;
    Click click;
    std::uint8_t code;
    std::string caption;
    Ctl tickedEntry;
};

std::ostream& operator<<(std::ostream& os, const VariantCase& c) { return os << c.name; }

class VariantTable : public ::testing::TestWithParam<VariantCase> {};

TEST_P(VariantTable, CaptionsTheQpskButtonAndKeepsBpskPressed) {
    const VariantCase& c = GetParam();
    test::Rig rig;
    rig.state.onAir = c.onAir;
    ModeSelection modes(rig.ctx);
    (modes.*c.click)();

    EXPECT_EQ(rig.state.pendingCommand, c.code) << c.name;
    EXPECT_EQ(rig.form.caption(Ctl::QPSKSpeedButton), c.caption) << c.name;
    EXPECT_EQ(ticked(rig.form, kVariantEntries), std::vector<Ctl>{c.tickedEntry}) << c.name;
    // Choosing a variant only prepares the QPSK button: the pair keeps the state of the fresh
    // form, with BPSK down, until MQPSKClick presses the other one.
    EXPECT_TRUE(rig.form.down(Ctl::BPSKSpeedButton)) << c.name;
    EXPECT_FALSE(rig.form.down(Ctl::QPSKSpeedButton)) << c.name;
}

// The last row expects the same code and caption as the one before it, so being on air makes no
// difference here, unlike for the symbol rates.
INSTANTIATE_TEST_SUITE_P(Entries, VariantTable,
                         ::testing::Values(VariantCase{"Qpsk5", false, &ModeSelection::QPSK51Click, 40, "QPSK5", Ctl::QPSK51},
                                           VariantCase{"Qpsk7", false, &ModeSelection::QPSK71Click, 41, "QPSK7", Ctl::QPSK71},
                                           VariantCase{"Qpsk8", false, &ModeSelection::QPSK81Click, 42, "QPSK8", Ctl::QPSK81},
                                           VariantCase{"Qpsk9", false, &ModeSelection::QPSK91Click, 43, "QPSK9", Ctl::QPSK91},
                                           VariantCase{"Qpsk9NotRefusedOnAir", true, &ModeSelection::QPSK91Click, 43,
                                                       "QPSK9", Ctl::QPSK91}),
                         test::CaseName{});

// The handlers press their own button, as the accelerators run them without a press.
struct ButtonCase {
    std::string name;
    std::vector<Click> clicks;
    std::uint8_t code;
    // The two buttons exclude each other, so this one flag also gives the expected state of the
    // QPSK button, its opposite.
    bool bpskDown;
};

std::ostream& operator<<(std::ostream& os, const ButtonCase& c) { return os << c.name; }

class ButtonTable : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonTable, PressesItsButtonAndStoresItsCode) {
    const ButtonCase& c = GetParam();
    test::Rig rig;
    rig.state.onAir = true;  // neither is refused on air
    ModeSelection modes(rig.ctx);
    for (Click click : c.clicks) (modes.*click)();
    EXPECT_EQ(rig.state.pendingCommand, c.code) << c.name;
    EXPECT_EQ(rig.form.down(Ctl::BPSKSpeedButton), c.bpskDown) << c.name;
    EXPECT_EQ(rig.form.down(Ctl::QPSKSpeedButton), !c.bpskDown) << c.name;
}

// Only one code can wait, so the last click decides: after QPSK91Click the 43 is replaced by 11.
// BpskAgainStaysPressed starts with BPSK already down and guards against a handler that flips the
// button instead of pressing it.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonTable,
    ::testing::Values(ButtonCase{"Qpsk", {&ModeSelection::MQPSKClick}, 11, false},
                      ButtonCase{"BpskAfterQpsk", {&ModeSelection::MQPSKClick, &ModeSelection::MBPSKClick}, 13, true},
                      ButtonCase{"BpskAgainStaysPressed", {&ModeSelection::MBPSKClick}, 13, true},
                      ButtonCase{"QpskAfterVariant", {&ModeSelection::QPSK91Click, &ModeSelection::MQPSKClick}, 11, false}),
    test::CaseName{});

// The codes belong to the first and second click from the fresh form, not to on and off, because
// the two toggles start in opposite states.
struct ToggleCase {
    std::string name;
    Click click;
    Ctl entry;
    bool tickAfterFirst;
    std::uint8_t firstCode;
    std::uint8_t secondCode;
};

std::ostream& operator<<(std::ostream& os, const ToggleCase& c) { return os << c.name; }

class ToggleTable : public ::testing::TestWithParam<ToggleCase> {};

// Both clicks go to the same object, so the second must undo the tick of the first and store the
// opposite code.
TEST_P(ToggleTable, TickIsTheOnlyRecord) {
    const ToggleCase& c = GetParam();
    test::Rig rig;
    ModeSelection modes(rig.ctx);
    (modes.*c.click)();
    EXPECT_EQ(rig.form.tick(c.entry), c.tickAfterFirst) << c.name;
    EXPECT_EQ(rig.state.pendingCommand, c.firstCode) << c.name;
    (modes.*c.click)();
    EXPECT_EQ(rig.form.tick(c.entry), !c.tickAfterFirst) << c.name;
    EXPECT_EQ(rig.state.pendingCommand, c.secondCode) << c.name;
}

// RRC starts ticked, so its first click removes the tick and stores 49, and the second restores it
// with 48. IQ starts unticked and goes the other way, 50 for on and then 51 for off.
INSTANTIATE_TEST_SUITE_P(Toggles, ToggleTable,
                         ::testing::Values(ToggleCase{"RrcTickedAtStart", &ModeSelection::RRCFClick, Ctl::RRCF, false, 49, 48},
                                           ToggleCase{"IqUntickedAtStart", &ModeSelection::IQ1Click, Ctl::IQ1, true, 50, 51}),
                         test::CaseName{});

// The tick is the only record: a handler keeping a flag of its own would miss a tick set elsewhere.
TEST(ModeToggles, FollowTheTickTheWindowShows) {
    test::Rig rig;
    ModeSelection modes(rig.ctx);
    // The tick is set after ModeSelection was built, so a copy taken in its constructor would
    // still say off and the click would store 50 instead of 51.
    rig.form.setTick(Ctl::IQ1, true);
    modes.IQ1Click();
    EXPECT_FALSE(rig.form.tick(Ctl::IQ1));
    EXPECT_EQ(rig.state.pendingCommand, 51);
}

}  // namespace
}  // namespace varda
