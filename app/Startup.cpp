#include "app/Startup.h"

#include <string>

#include "control/ModemSwitches.h"
#include "ground/LineNames.h"
#include "ground/TextFile.h"
#include "ground/TxRing.h"
#include "ground/UpperCase.h"

namespace varda {

namespace {

// Ticks of 100 ms each start-up wait lasts, whether or not the board polls meanwhile.
constexpr std::int32_t kWaitTicks = 10;

// "M&ode" entries usable from start-up on; "Varda21", "Varda42" and "QPSK7" stay hidden for good,
// "QPSK8" is shown only when the settings file carries the marker.
constexpr Ctl kModeEntries[] = {Ctl::PSK161, Ctl::PSK311, Ctl::PSK621, Ctl::PSK1241, Ctl::QPSK51, Ctl::QPSK91};

}  // namespace

void Startup::FormCreate() {
    if (m_phase != Phase::NotStarted) return;
    // The port is still closed while the version box is open.
    m_ctx.form.showModalMessage(kApplicationTitle, PortSelection::versionText());
    initialise();

    std::optional<std::vector<std::uint8_t>> bytes = m_ctx.files.read(std::string(kSettingsFileName));
    if (!bytes) {
        fail(kFileNotFound);
        return;
    }
    m_settings.emplace(std::move(*bytes));
    if (!readPortToCallsign()) return;
    // The board's command polls collect the callsign upload while the ticks count to ten.
    m_phase = Phase::AwaitingCallsign;
}

void Startup::initialise() {
    TerminalState& s = m_ctx.state;
    Form& form = m_ctx.form;
    s.fastLockOn = false;
    s.rxAfterOver = false;
    s.spectrumAverage = false;
    form.setTick(Ctl::Umlaute1, true);
    s.freqScale = 8.0;
    s.rateScale = 1.0;
    form.setText(Ctl::MODE, "PSK31");
    form.setFontColor(Ctl::OUTPUT, colors::clBlue);
    // The first open uses the port the line starts with, COM 2.
    m_ports.openComPort();
    TxRing(s).reset();
    s.spectrumWriteBank = 2;
    s.spectrumOtherBank = 1;
    s.specOffset = 80;
    form.setText(Ctl::specoffset, Spectrum::offsetText(s.specOffset));
    form.setDown(Ctl::BPSKSpeedButton);
    form.setDown(Ctl::RXSpeedButton);
    s.onAir = false;
    // Selecting a radio button from code runs its handler only when it was not selected before.
    if (!form.selected(Ctl::OFFButton)) {
        form.setSelected(Ctl::OFFButton);
        m_spectrum.OFFButtonClick();
    }
}

bool Startup::readPortToCallsign() {
    TerminalState& s = m_ctx.state;
    const std::optional<std::int32_t> port = m_settings->readNumber();
    if (!port) {
        fail(kInvalidNumericInput);
        return false;
    }
    // Any other number leaves the port, its menu tick and panel 7 as they are.
    if (*port >= 1 && *port <= 4) m_ports.comClick(*port);

    m_ctx.form.setText(Ctl::MYCALL, upperCase(m_settings->readText()));
    s.wideSpectrum = true;
    s.pendingCommand = cmdCallsignInit;
    s.tickCount = 0;

    const std::optional<std::int32_t> level = m_settings->readNumber();
    if (!level) {
        fail(kInvalidNumericInput);
        return false;
    }
    // The file gives millivolts peak to peak, four times the level's unit; truncated toward zero.
    s.nfLevel = *level / 4;
    m_ctx.form.setPosition(Ctl::NF, s.nfLevel);
    return true;
}

void Startup::onTick() {
    if (m_ctx.state.tickCount < kWaitTicks) return;
    switch (m_phase) {
    case Phase::AwaitingCallsign:
        if (!readLevelToView()) return;
        // With the wide view the board collects the level upload during a second wait; without it,
        // cmdNfLevel is still pending when the window is shown.
        if (m_wideView) {
            m_phase = Phase::AwaitingLevel;
            return;
        }
        break;
    case Phase::AwaitingLevel:
        selectWideView();
        break;
    case Phase::NotStarted:
    case Phase::Finished:
        return;
    }
    const bool marker = !m_settings->atEnd() && m_settings->readMarker();
    m_settings.reset();
    showModeEntries(marker);
    finish();
}

bool Startup::readLevelToView() {
    TerminalState& s = m_ctx.state;
    s.pendingCommand = cmdNfLevel;
    s.tickCount = 0;
    m_ctx.form.setText(Ctl::NFAmp, ModemSwitches::levelText(s.nfLevel));

    const std::optional<std::int32_t> dB = m_settings->readNumber();
    if (!dB) {
        fail(kInvalidNumericInput);
        return false;
    }
    // The trace offset counts half-dB pixels. A level far outside the up-down's 0 to 40 dB wraps
    // around in 32 bits instead of overflowing; it is shown as it came out.
    s.specOffset = static_cast<std::int32_t>(static_cast<std::uint32_t>(*dB) * 2u);
    m_ctx.form.setPosition(Ctl::SPLEV, s.specOffset);
    m_ctx.form.setText(Ctl::specoffset, Spectrum::offsetText(s.specOffset));

    const std::optional<std::int32_t> view = m_settings->readNumber();
    if (!view) {
        fail(kInvalidNumericInput);
        return false;
    }
    m_wideView = *view == 1;
    return true;
}

void Startup::selectWideView() {
    m_ctx.state.pendingCommand = cmdSpecWide;
    m_ctx.state.wideSpectrum = true;
    if (!m_ctx.form.selected(Ctl::WideButton)) {
        m_ctx.form.setSelected(Ctl::WideButton);
        m_spectrum.WideButtonClick();
    }
}

void Startup::showModeEntries(bool withQpsk8) {
    for (Ctl entry : kModeEntries) m_ctx.form.setVisible(entry, true);
    if (withQpsk8) m_ctx.form.setVisible(Ctl::QPSK81, true);
}

void Startup::fail(std::string_view text) {
    // The box does not hold up the sequence: the window comes up behind it, as after a completed start.
    m_ctx.form.showError(kApplicationTitle, text);
    finish();
}

void Startup::finish() {
    m_settings.reset();
    m_phase = Phase::Finished;
    m_finished = true;
    m_ctx.form.showWindow();
}

}  // namespace varda
