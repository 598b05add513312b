/*
 * Turns the bytes of a status or identification frame straight into panel texts, colours and a
 * level bar position, keeping no copy of the frame. A status frame brings its frequency in hi and
 * lo, while the level shares the third byte with the flags. The frequency and the on-air state
 * also go into the shared TerminalState, from which other displays and the logbook take the
 * tuning.
 */
#include "display/StatusBar.h"

#include <charconv>
#include <cmath>
#include <string>

#include "ground/LineNames.h"
#include "ground/TxRing.h"

namespace varda {

namespace {

// Panel 7 has no name here because this code leaves it untouched.
constexpr int kFreqPanel = 0, kModPanel = 1, kDcdPanel = 2, kKeyBufPanel = 3, kRxTxPanel = 4, kRevPanel = 5,
              kCwIdPanel = 6, kSoftwarePanel = 8;
constexpr std::uint8_t kExpectedFirmware = 7;

// "%8.2f" without the C locale's say: the decimal point is always ".", whatever locale the window
// library has set.
std::string fixed8dot2(double value) {
    char digits[64];
    // If the digits do not fit the buffer, ec is set and the text starts empty, so the result is
    // eight blanks. 1000 gives "1000.00", padded with one space.
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    std::string text(digits, ec == std::errc() ? end : digits);
    if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
    return text;
}

bool has(std::uint8_t flags, StatusFlag flag) { return (flags & flag) != 0; }

}  // namespace

void StatusBar::applyStatusFrame(std::uint8_t hi, std::uint8_t lo, std::uint8_t flags) {
    TerminalState& s = m_ctx.state;
    Form& form = m_ctx.form;
    s.tunedFreq = s.freqScale * 0.125 * statusFrequencyHz(hi, lo);  // the line's hertz with freqScale at 8
    // Adding a half before cutting rounds a positive frequency to the nearest hertz: 999.5 gives
    // 1000, 999.4 gives 999.
    s.roundedTunedFreq = static_cast<std::int32_t>(std::trunc(s.tunedFreq + 0.5));
    form.setPanelText(kFreqPanel, fixed8dot2(s.tunedFreq));
    form.setPosition(Ctl::Aussteuerung, flags & kStatusLevelMask);
    form.setPanelText(kModPanel, has(flags, kStatusQpsk) ? "QPSK" : "BPSK");
    s.onAir = has(flags, kStatusOnAir);
    if (s.onAir) {
        form.setPanelText(kRxTxPanel, "TX");
        form.setColor(Ctl::OnAirPanel, colors::clRed);
        form.setCaption(Ctl::OnAirPanel, "On Air");
    } else {
        form.setPanelText(kRxTxPanel, "RX");
        form.setColor(Ctl::OnAirPanel, colors::clGreen);
        form.setCaption(Ctl::OnAirPanel, "standby");
    }
    form.setPanelText(kRevPanel, has(flags, kStatusReverse) ? "REV" : "NORM");
    form.setPanelText(kCwIdPanel, has(flags, kStatusCwId) ? "CWID ON" : "CWID OFF");
    form.setPanelText(kDcdPanel, has(flags, kStatusDcd) ? "DCD" : " ");
}

void StatusBar::showIdentification(std::uint8_t b) {
    if (b == kExpectedFirmware) {
        m_ctx.form.setPanelText(kSoftwarePanel, "Varda(IQ) V1.06 Brelo found");
    } else {
        std::string text = "Varda(IQ) V1.06 not found: ";
        // The byte goes in as a character, not as a number: 0x41 shows as A.
        text.push_back(static_cast<char>(b));
        m_ctx.form.setPanelText(kSoftwarePanel, text);
    }
}

void StatusBar::showKeyBufSize() { m_ctx.form.setPanelText(kKeyBufPanel, std::to_string(TxRing::unsentCount(m_ctx.state))); }

}  // namespace varda
