// The start-up sequence driven through the terminal as the window drives it: FormCreate, then the
// 100 ms ticks with the board's command polls in between. Checks the state each settings file leaves,
// when the window appears, the error box, and the order in which the start-up commands are stored.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/Terminal.h"
#include "tests/support/CaseName.h"
#include "tests/support/TerminalRig.h"

namespace varda {
namespace {

// Enough ticks for both waits and a few more.
constexpr int kMaxTicks = 30;

struct StartedTerminal : test::TerminalRig {
    explicit StartedTerminal(const std::optional<std::string>& ini) : test::TerminalRig(false) {
        serial.isOpen = false;  // the port opens in the start-up
        if (ini) files.put("Varda.ini", *ini);
    }
    void commandPoll() {
        const std::uint8_t poll[] = {0, 2};
        terminal.CommPortDriver1ReceiveData(poll, 2);
    }
};

constexpr Ctl kShownRateAndVariantEntries[] = {Ctl::PSK161, Ctl::PSK311, Ctl::PSK621,
                                              Ctl::PSK1241, Ctl::QPSK51, Ctl::QPSK91};
constexpr Ctl kNeverShownEntries[] = {Ctl::PSK211, Ctl::PSK421, Ctl::QPSK71};

struct Outcome {
    int windowAtTick;  // 0: at the end of FormCreate
    std::string error;
    std::string portPanel;
    int selectedPort;
    Ctl portTicked;
    std::string mycall;
    std::string nfAmp;
    int nfPosition;
    std::string specoffset;
    int splevPosition;
    Ctl viewSelected;
    bool modeEntriesShown;
    bool qpsk8Shown;
    std::uint8_t pendingAtWindow;
};

struct StartupCase {
    std::string name;
    std::optional<std::string> ini;
    Outcome expected;
};

std::ostream& operator<<(std::ostream& os, const StartupCase& c) { return os << c.name; }

class StartupTable : public ::testing::TestWithParam<StartupCase> {};

// No board polls here: every code the start-up stores stays pending, so the last one is seen.
TEST_P(StartupTable, LeavesTheStateTheFileSays) {
    const StartupCase& c = GetParam();
    const Outcome& e = c.expected;
    StartedTerminal t(c.ini);
    t.terminal.FormCreate();
    int windowAt = t.form.windowShown ? 0 : -1;
    std::uint8_t pendingAtWindow = t.terminal.state().pendingCommand;
    for (int tick = 1; tick <= kMaxTicks && windowAt < 0; ++tick) {
        t.terminal.Timer1Timer();
        if (t.form.windowShown) {
            windowAt = tick;
            pendingAtWindow = t.terminal.state().pendingCommand;
        }
    }
    const TerminalState& s = t.terminal.state();
    const test::FakeForm& f = t.form;

    ASSERT_EQ(f.modalBoxes.size(), 1u) << c.name;
    EXPECT_EQ(f.modalBoxes[0].text, PortSelection::versionText()) << c.name;
    EXPECT_EQ(windowAt, e.windowAtTick) << c.name;
    EXPECT_EQ(f.windowShown, 1) << c.name;
    if (e.error.empty()) {
        EXPECT_TRUE(f.errors.empty()) << c.name;
    } else {
        ASSERT_EQ(f.errors.size(), 1u) << c.name;
        EXPECT_EQ(f.errors[0].title, "Varda") << c.name;
        EXPECT_EQ(f.errors[0].text, e.error) << c.name;
    }
    EXPECT_EQ(f.panelText(7), e.portPanel) << c.name;
    EXPECT_EQ(t.serial.selectedPort, e.selectedPort) << c.name;
    EXPECT_TRUE(t.serial.isOpen) << c.name;
    EXPECT_TRUE(f.tick(e.portTicked)) << c.name;
    EXPECT_EQ(f.text(Ctl::MYCALL), e.mycall) << c.name;
    EXPECT_EQ(f.text(Ctl::NFAmp), e.nfAmp) << c.name;
    EXPECT_EQ(f.position(Ctl::NF), e.nfPosition) << c.name;
    EXPECT_EQ(f.text(Ctl::specoffset), e.specoffset) << c.name;
    EXPECT_EQ(f.position(Ctl::SPLEV), e.splevPosition) << c.name;
    EXPECT_EQ(s.specOffset, e.splevPosition) << c.name;
    EXPECT_TRUE(f.selected(e.viewSelected)) << c.name;
    for (Ctl entry : kShownRateAndVariantEntries) EXPECT_EQ(f.visible(entry), e.modeEntriesShown) << c.name;
    for (Ctl entry : kNeverShownEntries) EXPECT_FALSE(f.visible(entry)) << c.name;
    EXPECT_EQ(f.visible(Ctl::QPSK81), e.qpsk8Shown) << c.name;
    EXPECT_EQ(pendingAtWindow, e.pendingAtWindow) << c.name;

    // The start values of the steps before the settings file, whatever the file held.
    EXPECT_TRUE(f.tick(Ctl::Umlaute1)) << c.name;
    EXPECT_EQ(f.text(Ctl::MODE), "PSK31") << c.name;
    EXPECT_EQ(f.fontColorOf(Ctl::OUTPUT), colors::clBlue) << c.name;
    EXPECT_TRUE(f.down(Ctl::BPSKSpeedButton) && f.down(Ctl::RXSpeedButton)) << c.name;
    EXPECT_EQ(s.freqScale, 8.0) << c.name;
    EXPECT_EQ(s.rateScale, 1.0) << c.name;
    EXPECT_EQ(s.txReadPos, 1) << c.name;
    EXPECT_EQ(s.txWritePos, 1) << c.name;
    EXPECT_EQ(s.spectrumWriteBank, 2) << c.name;
    EXPECT_EQ(s.spectrumOtherBank, 1) << c.name;
}

const std::string kWideFile = "3\r\ndl1abc\r\n400\r\n30\r\n1\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, StartupTable,
    ::testing::Values(
        StartupCase{"WideViewWaitsTwice", kWideFile,
                    {20, "", "COM 3", 3, Ctl::Com31, "DL1ABC", "400mVss", 100, "30dB", 60, Ctl::WideButton, true, false, 16}},
        StartupCase{"NarrowStartLeavesLevelPending", "2\nsm0xyz\n402\n20\n0\n",
                    {10, "", "COM 2", 2, Ctl::Com21, "SM0XYZ", "400mVss", 100, "20dB", 40, Ctl::OFFButton, true, false, 30}},
        StartupCase{"PortOutOfRangeKeepsComTwo", "5\r\nx\r\n0\r\n0\r\n0\r\n",
                    {10, "", "com", 2, Ctl::Com21, "X", "0mVss", 0, "0dB", 0, Ctl::OFFButton, true, false, 30}},
        StartupCase{"MarkerShowsQpsk8", kWideFile + "*\r\n",
                    {20, "", "COM 3", 3, Ctl::Com31, "DL1ABC", "400mVss", 100, "30dB", 60, Ctl::WideButton, true, true, 16}},
        StartupCase{"ShortFile", "4",
                    {10, "", "COM 4", 4, Ctl::Com41, "", "0mVss", 0, "0dB", 0, Ctl::OFFButton, true, false, 30}},
        StartupCase{"MissingFile", std::nullopt,
                    {0, "File not found", "com", 2, Ctl::Com21, "MYCALL", "NFAmp", 0, "40dB", 80, Ctl::OFFButton, false, false, 19}},
        StartupCase{"LettersInLine3", "3\r\ndl1abc\r\nloud\r\n30\r\n1\r\n",
                    {0, "Invalid numeric input", "COM 3", 3, Ctl::Com31, "DL1ABC", "NFAmp", 0, "40dB", 80, Ctl::OFFButton,
                     false, false, 14}},
        StartupCase{"LettersInLine4AfterTheFirstWait", "3\r\ndl1abc\r\n400\r\nhigh\r\n1\r\n*\r\n",
                    {10, "Invalid numeric input", "COM 3", 3, Ctl::Com31, "DL1ABC", "400mVss", 100, "40dB", 80,
                     Ctl::OFFButton, false, false, 30}}),
    test::CaseName{});

// The board polls for a command between ticks, as it does about every 100 ms; each stored code is
// collected once, and the start-up stores the next one only after its wait.
TEST(Startup, BoardCollectsCallsignThenLevelThenWideView) {
    StartedTerminal t(kWideFile);
    t.terminal.FormCreate();
    std::vector<std::uint8_t> stored{t.terminal.state().pendingCommand};
    int windowAt = -1;
    for (int tick = 1; tick <= kMaxTicks; ++tick) {
        t.terminal.Timer1Timer();
        const std::uint8_t code = t.terminal.state().pendingCommand;
        if (code != 0 && code != stored.back()) stored.push_back(code);
        if (t.form.windowShown && windowAt < 0) windowAt = tick;
        t.commandPoll();
    }
    EXPECT_EQ(stored, (std::vector<std::uint8_t>{14, 30, 16, 9}));
    EXPECT_EQ(windowAt, 20);

    // On the line: the callsign upload (the upper-cased callsign, the ring's next byte, 255), the level
    // 400 mV as 100, the wide view, then the keep-alive.
    const std::vector<std::uint8_t> expected{0, 14, 'D', 'L', '1', 'A', 'B', 'C', 0, 255, 0, 30, 100, 0, 16, 0, 9};
    const std::vector<std::uint8_t> sent = t.log.bytes();
    ASSERT_GE(sent.size(), expected.size()) << t.log.str();
    EXPECT_EQ(std::vector<std::uint8_t>(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected)
        << t.log.str();
}

// Without a settings file the spectrum-off code of the early steps is what the board collects first.
TEST(Startup, MissingFileLeavesSpectrumOffForTheFirstPoll) {
    StartedTerminal t(std::nullopt);
    t.terminal.FormCreate();
    t.commandPoll();
    EXPECT_EQ(t.log.bytes(), (std::vector<std::uint8_t>{0, 19}));
}

TEST(Startup, TicksBeforeFormCreateAndAfterTheEndChangeNothing) {
    StartedTerminal t(kWideFile);
    t.terminal.Timer1Timer();
    EXPECT_EQ(t.form.windowShown, 0);
    EXPECT_TRUE(t.files.reads.empty());
    t.terminal.FormCreate();
    for (int tick = 0; tick < 3 * kMaxTicks; ++tick) t.terminal.Timer1Timer();
    EXPECT_EQ(t.form.windowShown, 1);
    EXPECT_EQ(t.files.reads, std::vector<std::string>{"Varda.ini"});
}

}  // namespace
}  // namespace varda
