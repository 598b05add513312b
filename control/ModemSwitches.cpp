#include "control/ModemSwitches.h"

#include <array>
#include <string>
#include <string_view>

namespace varda {

namespace {

// A button that flips a toggle of the terminal state. The captions set here differ from the window's
// starting ones: AFC loses its accelerator mark after the first click, REV its leading blank, and
// FAST LOCK its second blank.
struct Switch {
    Ctl button;
    bool TerminalState::*toggle;
    CommandCode onCode, offCode;
    std::string_view onCaption, offCaption;
};

enum SwitchRow : std::size_t { kAfc, kFastLock, kDcd, kRev };

constexpr std::array<Switch, 4> kSwitches{{
    {Ctl::AFCButton, &TerminalState::afcOn, cmdAfcOn, cmdAfcOff, "AFC ON", "AFC OFF"},
    {Ctl::FASTAFC, &TerminalState::fastLockOn, cmdFastLockOn, cmdFastLockOff, "FAST LOCK ON", "FAST LOCK OFF"},
    {Ctl::DCDButton, &TerminalState::dcdOn, cmdDcdOn, cmdDcdOff, "&DCD ON", "&DCD OFF"},
    {Ctl::REV, &TerminalState::reverseOn, cmdRevOn, cmdRevOff, "RE&V ON", "RE&V OFF"},
}};

}  // namespace

void ModemSwitches::AFCButtonClick() { toggle(kAfc); }
void ModemSwitches::FASTAFCClick() { toggle(kFastLock); }
void ModemSwitches::DCDButtonClick() { toggle(kDcd); }
void ModemSwitches::REVClick() { toggle(kRev); }

// The monitor forces the squelch open, so the DCD button shows on and its next click switches it off.
void ModemSwitches::MONIButtonClick() {
    m_ctx.state.pendingCommand = cmdMonitor;
    m_ctx.state.dcdOn = true;
    m_ctx.form.setCaption(Ctl::DCDButton, kSwitches[kDcd].onCaption);
}

void ModemSwitches::NFClick() {
    m_ctx.state.nfLevel = m_ctx.form.position(Ctl::NF);
    m_ctx.form.setText(Ctl::NFAmp, levelText(m_ctx.state.nfLevel));
    m_ctx.state.pendingCommand = cmdNfLevel;
}

void ModemSwitches::toggle(std::size_t row) {
    const Switch& s = kSwitches[row];
    bool& on = m_ctx.state.*s.toggle;
    on = !on;
    m_ctx.state.pendingCommand = on ? s.onCode : s.offCode;
    m_ctx.form.setCaption(s.button, on ? s.onCaption : s.offCaption);
}

}  // namespace varda
