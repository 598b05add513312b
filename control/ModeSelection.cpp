#include "control/ModeSelection.h"

#include <array>
#include <string_view>

#include "ground/LineNames.h"

namespace varda {

namespace {

// One entry of the QPSK-variant radio group; its name becomes the QPSK button's caption.
struct VariantEntry {
    Ctl entry;
    CommandCode code;
    std::string_view name;
};

// Row numbers of the table below, so each handler names its row.
enum VariantRow : std::size_t { kQpsk5, kQpsk7, kQpsk8, kQpsk9 };

constexpr std::array<VariantEntry, 4> kVariants{{
    {Ctl::QPSK51, cmdQpsk5, "QPSK5"},
    {Ctl::QPSK71, cmdQpsk7, "QPSK7"},
    {Ctl::QPSK81, cmdQpsk8, "QPSK8"},
    {Ctl::QPSK91, cmdQpsk9, "QPSK9"},
}};

}  // namespace

// The handlers press their own button: the accelerators Alt+B and Alt+Q call them without a press.
void ModeSelection::MBPSKClick() {
    m_ctx.form.setDown(Ctl::BPSKSpeedButton);
    m_ctx.state.pendingCommand = cmdBpsk;
}

void ModeSelection::MQPSKClick() {
    m_ctx.form.setDown(Ctl::QPSKSpeedButton);
    m_ctx.state.pendingCommand = cmdQpsk;
}

void ModeSelection::PSK161Click() { selectRate(Ctl::PSK161, cmdRate16); }
void ModeSelection::PSK211Click() { selectRate(Ctl::PSK211, cmdRate21); }
void ModeSelection::PSK311Click() { selectRate(Ctl::PSK311, cmdRate31); }
void ModeSelection::PSK421Click() { selectRate(Ctl::PSK421, cmdRate42); }
void ModeSelection::PSK621Click() { selectRate(Ctl::PSK621, cmdRate62); }
void ModeSelection::PSK1241Click() { selectRate(Ctl::PSK1241, cmdRate124); }

void ModeSelection::QPSK51Click() { selectVariant(kQpsk5); }
void ModeSelection::QPSK71Click() { selectVariant(kQpsk7); }
void ModeSelection::QPSK81Click() { selectVariant(kQpsk8); }
void ModeSelection::QPSK91Click() { selectVariant(kQpsk9); }

void ModeSelection::RRCFClick() { toggle(Ctl::RRCF, cmdRrcOn, cmdRrcOff); }
void ModeSelection::IQ1Click() { toggle(Ctl::IQ1, cmdIqOn, cmdIqOff); }

void ModeSelection::selectRate(Ctl entry, CommandCode code) {
    // Ignored without a message while on air.
    if (m_ctx.state.onAir) return;
    const SymbolRate rate = *findSymbolRate(code);
    m_ctx.state.pendingCommand = rate.code;
    m_ctx.state.rateScale = rate.rateScale;
    m_ctx.form.setText(Ctl::MODE, findRateNames(code)->modeName);
    m_ctx.form.setTick(entry, true);
}

void ModeSelection::selectVariant(std::size_t row) {
    const VariantEntry& variant = kVariants[row];
    // Neither presses the QPSK button nor stores the QPSK code: a variant chosen under BPSK waits
    // until the operator switches to QPSK.
    m_ctx.state.pendingCommand = variant.code;
    m_ctx.form.setCaption(Ctl::QPSKSpeedButton, variant.name);
    m_ctx.form.setTick(variant.entry, true);
}

void ModeSelection::toggle(Ctl entry, CommandCode onCode, CommandCode offCode) {
    const bool nowOn = !m_ctx.form.tick(entry);
    m_ctx.form.setTick(entry, nowOn);
    m_ctx.state.pendingCommand = nowOn ? onCode : offCode;
}

}  // namespace varda
