#include "transmit/Macros.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ground/LineNames.h"
#include "ground/TextFile.h"
#include "ground/TxRing.h"
#include "ground/UpperCase.h"

namespace varda {

namespace {

// The hand-over names the station double-clicked first, then the rest of the group in order.
constexpr std::array<std::array<int, 5>, 5> kOverOrder{{
    {1, 2, 3, 4, 5},
    {2, 1, 3, 4, 5},
    {3, 1, 2, 4, 5},
    {4, 1, 2, 3, 5},
    {5, 1, 2, 3, 4},
}};

constexpr std::uint8_t kCarriageReturn = 13;

Ctl callField(int field) { return kCallFields[static_cast<std::size_t>(field - 1)]; }

}  // namespace

bool Macros::txPut(std::uint8_t byte) {
    if (TxRing(m_ctx.state).txPut(byte)) return true;
    m_ringFull = true;
    return false;
}

void Macros::warnIfRingFull() {
    if (m_ringFull) m_ctx.form.beep();
    m_ringFull = false;
}

void Macros::txPutWord(std::string_view text) {
    txPut(' ');
    for (char c : text) txPut(static_cast<std::uint8_t>(c));
}

// The file's bytes are queued as they are: line ends as stored, no reflection, no umlaut expansion
// (only a 0, which txPut never queues, is left out).
void Macros::CQButtonClick() {
    const std::optional<std::vector<std::uint8_t>> bytes = m_ctx.files.read("cq.txt");
    if (!bytes) {
        m_ctx.form.showError(kApplicationTitle, kFileNotFound);
        return;
    }
    TerminalState& s = m_ctx.state;
    s.pendingCommand = cmdTx;
    // A CQ replaces whatever was still queued.
    TxRing(s).dropUnsent();
    m_ctx.form.setDown(Ctl::TXSpeedButton);
    // Nothing drains the ring during the click: once a byte finds it full, so do the rest.
    for (std::uint8_t b : *bytes) {
        if (!txPut(b)) break;
    }
    warnIfRingFull();
    s.rxAfterCq = true;
}

// Appended behind what is queued; it waits in the ring while receiving.
void Macros::RigButtonClick() {
    const std::optional<std::vector<std::uint8_t>> bytes = m_ctx.files.read("rig.txt");
    if (!bytes) {
        m_ctx.form.showError(kApplicationTitle, kFileNotFound);
        return;
    }
    txPut(kCarriageReturn);
    for (std::uint8_t b : *bytes) {
        if (!txPut(b)) break;
    }
    warnIfRingFull();
}

void Macros::overClick(int field) {
    if (field < 1 || field > 5) return;
    Form& form = m_ctx.form;
    txPut(kCarriageReturn);
    // Every field keeps its upper-cased text, whichever was double-clicked.
    for (Ctl call : kCallFields) form.setText(call, upperCase(form.text(call)));
    // Empty fields are not skipped: each contributes at least its separating space.
    for (int f : kOverOrder[static_cast<std::size_t>(field - 1)]) txPutWord(form.text(callField(f)));
    txPutWord("de");
    txPutWord(form.text(Ctl::MYCALL));
    txPutWord("k");
    warnIfRingFull();
    m_ctx.state.rxAfterOver = true;
}

// QRZ goes behind what is queued and switches to transmit; the call fields are left alone.
void Macros::Button5Click() {
    txPutWord("QRZ de");
    txPutWord(m_ctx.form.text(Ctl::MYCALL));
    txPutWord("pse k");
    warnIfRingFull();
    m_ctx.form.setDown(Ctl::TXSpeedButton);
    m_ctx.state.pendingCommand = cmdTx;
    m_ctx.state.rxAfterOver = true;
}

// The command channel does the upload when it delivers the code.
void Macros::MYCButtonClick() { m_ctx.state.pendingCommand = cmdCallsign; }

void Macros::CWIDONButtonClick() { m_ctx.state.pendingCommand = cmdCwIdOn; }
void Macros::CWIDOFFButtonClick() { m_ctx.state.pendingCommand = cmdCwIdOff; }

// Forcing an identification switches CW ID on first; cmdCwIdNow is what the board then collects.
void Macros::cwcllClick() {
    if (!m_ctx.form.selected(Ctl::RadioButton1)) {
        m_ctx.form.setSelected(Ctl::RadioButton1);
        CWIDONButtonClick();
    }
    m_ctx.state.pendingCommand = cmdCwIdNow;
}

}  // namespace varda
