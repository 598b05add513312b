#include "link/CommandChannel.h"

#include <optional>
#include <string>

#include "ground/LineNames.h"
#include "ground/UpperCase.h"
#include "link/CoefficientFile.h"

namespace varda {

namespace {
constexpr std::int32_t kKeepAliveAfterTicks = 10;

std::uint8_t lowByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }
}  // namespace

void CommandChannel::sendCommand(std::uint8_t code) {
    m_ctx.link.send(kEscape);
    m_ctx.link.send(code);
}

void CommandChannel::answerTxPoll() {
    TerminalState& s = m_ctx.state;
    forgetFailureIfReplaced();
    if (s.pendingCommand != 0) {
        // At a transmit poll every code goes without its payload.
        sendCommand(s.pendingCommand);
        s.pendingCommand = 0;
        m_reportedFailure = 0;
        return;
    }
    if (TxRing ring(s); !ring.empty()) {
        m_ctx.link.send(ring.takeNext());
        return;
    }
    if (s.rxAfterCq || s.rxAfterOver) {
        // Queued text has run out after a macro asked for receive.
        m_ctx.form.setDown(Ctl::RXSpeedButton);
        sendCommand(cmdRx);
        s.rxAfterCq = false;
        s.rxAfterOver = false;
    }
}

void CommandChannel::answerCommandPoll() {
    TerminalState& s = m_ctx.state;
    forgetFailureIfReplaced();
    const std::uint8_t code = s.pendingCommand;
    if (code == 0) return;

    const std::optional<CommandInfo> info = findCommand(code);
    const Payload payload = info ? info->payload : Payload::None;

    // The whole table is read and checked before the code goes out, so a bad file sends nothing.
    CoefficientFile coefficients;
    if (payload == Payload::Coefficients) {
        coefficients = readCoefficientFile(m_ctx.files, std::string(findRateNames(code)->coefficientFile));
        if (!coefficients.ok()) {
            reportFailure(code, coefficients.error);
            return;  // the code stays pending; the next poll tries again
        }
    }

    sendCommand(code);
    switch (payload) {
    case Payload::None:
        break;
    case Payload::Callsign:
        uploadCallsign();
        break;
    case Payload::Level:
        m_ctx.pauser.shortPause();
        m_ctx.link.send(lowByte(s.nfLevel));
        break;
    case Payload::Frequency:
        m_ctx.pauser.longPause();
        m_ctx.link.send(lowByte(s.freqCmdHi));
        m_ctx.pauser.longPause();
        m_ctx.link.send(lowByte(s.freqCmdLo));
        break;
    case Payload::Coefficients:
        for (float value : coefficients.values) {
            for (std::uint8_t b : coefficientBytes(value)) {
                m_ctx.pauser.longPause();
                m_ctx.link.send(b);
            }
        }
        break;
    }
    s.pendingCommand = 0;
    m_reportedFailure = 0;
}

void CommandChannel::uploadCallsign() {
    const std::string call = upperCase(m_ctx.form.text(Ctl::MYCALL));
    m_ctx.form.setText(Ctl::MYCALL, call);  // the operator sees the converted callsign

    // The ring is the sending buffer: queued text is dropped.
    TxRing ring(m_ctx.state);
    m_ctx.state.callLength = ring.loadCallsignUpload(call);
    m_ctx.pauser.shortPause();
    while (!ring.empty()) {
        m_ctx.link.send(ring.takeNext());
        m_ctx.pauser.shortPause();
    }
}

void CommandChannel::forgetFailureIfReplaced() {
    // Another code stored (or the failed one delivered at a transmit poll) ends that failure: the
    // next failure is shown again.
    if (m_reportedFailure != 0 && m_ctx.state.pendingCommand != m_reportedFailure) m_reportedFailure = 0;
}

void CommandChannel::reportFailure(std::uint8_t code, std::string_view text) {
    if (m_reportedFailure == code) return;  // shown already
    // While another box is open this failure waits: a later poll shows it once the box is closed.
    if (m_ctx.form.errorOpen()) return;
    m_ctx.form.showError(kApplicationTitle, text);
    m_reportedFailure = code;
}

void CommandChannel::Timer1Timer() {
    TerminalState& s = m_ctx.state;
    if (s.pendingCommand == 0 && s.tickCount > kKeepAliveAfterTicks) {
        s.pendingCommand = cmdKeepAlive;  // tickCount unchanged
    } else {
        ++s.tickCount;
    }
}

}  // namespace varda
