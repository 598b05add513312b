/*
 * Ties each control of the window to its name as a string, in both directions. One constant table
 * holds the pairs, and compile-time checks hold it to the enumeration's length and order. That
 * lets the lookup by control index the table directly, while the lookup by name searches it row by
 * row. The list of controls is copied from the same table, so the three agree.
 */
#include "ground/ControlNames.h"

#include <utility>

namespace varda {

namespace {

// A new control needs its row here at the same place as in the enumeration, or the build stops at
// one of the checks below.
constexpr std::pair<Ctl, std::string_view> kNames[] = {
    {Ctl::TForm1, "TForm1"},
    {Ctl::GroupBox2, "GroupBox2"},
    {Ctl::BPSKSpeedButton, "BPSKSpeedButton"},
    {Ctl::QPSKSpeedButton, "QPSKSpeedButton"},
    {Ctl::REV, "REV"},
    {Ctl::RXSpeedButton, "RXSpeedButton"},
    {Ctl::OnAirPanel, "OnAirPanel"},
    {Ctl::TXSpeedButton, "TXSpeedButton"},
    {Ctl::Button2, "Button2"},
    {Ctl::Button3, "Button3"},
    {Ctl::MEMO, "MEMO"},
    {Ctl::GroupBox3, "GroupBox3"},
    {Ctl::RadioButton1, "RadioButton1"},
    {Ctl::RadioButton2, "RadioButton2"},
    {Ctl::MONIButton, "MONIButton"},
    {Ctl::DCDButton, "DCDButton"},
    {Ctl::AFCButton, "AFCButton"},
    {Ctl::Button1, "Button1"},
    {Ctl::OUTPUT, "OUTPUT"},
    {Ctl::INPUT, "INPUT"},
    {Ctl::MEMBOX, "MEMBOX"},
    {Ctl::M1, "M1"},
    {Ctl::M2, "M2"},
    {Ctl::M3, "M3"},
    {Ctl::M4, "M4"},
    {Ctl::M5, "M5"},
    {Ctl::M6, "M6"},
    {Ctl::R1, "R1"},
    {Ctl::R2, "R2"},
    {Ctl::R3, "R3"},
    {Ctl::R4, "R4"},
    {Ctl::R5, "R5"},
    {Ctl::R6, "R6"},
    {Ctl::Label1, "Label1"},
    {Ctl::call1, "call1"},
    {Ctl::call2, "call2"},
    {Ctl::call3, "call3"},
    {Ctl::call4, "call4"},
    {Ctl::call5, "call5"},
    {Ctl::FASTAFC, "FASTAFC"},
    {Ctl::Spektrum, "Spektrum"},
    {Ctl::MODE, "MODE"},
    {Ctl::FREL, "FREL"},
    {Ctl::mx, "mx"},
    {Ctl::my, "my"},
    {Ctl::GroupBox1, "GroupBox1"},
    {Ctl::OFFButton, "OFFButton"},
    {Ctl::NarrowButton, "NarrowButton"},
    {Ctl::WideButton, "WideButton"},
    {Ctl::specoffset, "specoffset"},
    {Ctl::SPLEV, "SPLEV"},
    {Ctl::AVG, "AVG"},
    {Ctl::Tuning, "Tuning"},
    {Ctl::FTUNE, "FTUNE"},
    {Ctl::Label2, "Label2"},
    {Ctl::Button5, "Button5"},
    {Ctl::Aussteuerung, "Aussteuerung"},
    {Ctl::Label3, "Label3"},
    {Ctl::NFAmp, "NFAmp"},
    {Ctl::NF, "NF"},
    {Ctl::MYCALL, "MYCALL"},
    {Ctl::MYCButton, "MYCButton"},
    {Ctl::cwcll, "cwcll"},
    {Ctl::StatusBar1, "StatusBar1"},
    {Ctl::Options1, "Options1"},
    {Ctl::N1, "N1"},
    {Ctl::N2, "N2"},
    {Ctl::FastUp1, "FastUp1"},
    {Ctl::FastDown1, "FastDown1"},
    {Ctl::RX1, "RX1"},
    {Ctl::TX1, "TX1"},
    {Ctl::Com11, "Com11"},
    {Ctl::Com21, "Com21"},
    {Ctl::Com31, "Com31"},
    {Ctl::Com41, "Com41"},
    {Ctl::Fsample1, "Fsample1"},
    {Ctl::RRCF, "RRCF"},
    {Ctl::Umlaute1, "Umlaute1"},
    {Ctl::IQ1, "IQ1"},
    {Ctl::PSK161, "PSK161"},
    {Ctl::PSK211, "PSK211"},
    {Ctl::PSK311, "PSK311"},
    {Ctl::PSK421, "PSK421"},
    {Ctl::PSK621, "PSK621"},
    {Ctl::PSK1241, "PSK1241"},
    {Ctl::QPSK51, "QPSK51"},
    {Ctl::QPSK71, "QPSK71"},
    {Ctl::QPSK81, "QPSK81"},
    {Ctl::QPSK91, "QPSK91"},
    {Ctl::Info1, "Info1"},
    {Ctl::Version1, "Version1"},
};
// The table's length comes from its rows, so a forgotten row shows up here. The count is taken
// from Version1, which must therefore stay the last enumerator.
static_assert(std::size(kNames) == kControlCount, "every control has its name");

consteval bool inEnumOrder() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        // Row 4, for instance, must hold Ctl::REV, whose value is 4; two swapped rows keep the
        // length right but fail here.
        if (static_cast<std::size_t>(kNames[i].first) != i) return false;
    }
    return true;
}
static_assert(inEnumOrder(), "the name table follows the enumeration");

}  // namespace

// Needs a real enumerator, as the index is not checked. The view points at a string literal and
// stays valid for the whole run.
std::string_view controlName(Ctl ctl) { return kNames[static_cast<std::size_t>(ctl)].second; }

// The match is exact, case included; an empty name finds nothing.
std::optional<Ctl> findControl(std::string_view name) {
    for (const auto& [ctl, given] : kNames) {
        if (given == name) return ctl;
    }
    return std::nullopt;
}

// The array is filled on the first call and shared by later ones, so the reference stays valid.
const std::array<Ctl, kControlCount>& allControls() {
    static const std::array<Ctl, kControlCount> controls = [] {
        std::array<Ctl, kControlCount> out{};
        for (std::size_t i = 0; i < kControlCount; ++i) out[i] = kNames[i].first;
        return out;
    }();
    return controls;
}

}  // namespace varda
