// What the board does with each command code the terminal delivers.
#include <algorithm>
#include <cctype>

#include "protocol/CommandCodes.h"
#include "board/Board.h"
#include "board/RateTable.h"

namespace varda::board {

using namespace protocol;

// Acts on one delivered command: unknown codes are dropped, then the switch records the setting in
// m_modem and passes it to the part concerned. The payload cases index the bytes directly and rely
// on the parser to deliver the full length at a command poll.
void Board::applyCommand(std::uint8_t code, const std::vector<std::uint8_t>& payload, bool atCommandPoll) {
    const std::optional<CommandInfo> info = findCommand(code);
    if (!info) return;
    // A payload code delivered at a transmit poll comes without its payload (the terminal never sends
    // one there): the board cannot act on the value and says so.
    const bool payloadMissing = info->payload != Payload::None && !atCommandPoll;
    // Rate commands are let through because the rate can still change without new coefficients.
    if (payloadMissing && info->payload != Payload::Coefficients) {
        note(std::string(info->name) + " arrived at a transmit poll without its payload; ignored");
        return;
    }
    modem::PskDemodulator& demod = m_receiver.demodulator();
    switch (static_cast<CommandCode>(code)) {
    case cmdTx:
        // A second transmit command during an over is ignored, so it cannot restart the over.
        // Frequency, mode, rate and reverse are taken from m_modem at this moment; later commands
        // for them reach the receiver but not the running transmission.
        if (!m_transmitter.keyed()) {
            // An empty string means no identification at the end.
            m_transmitter.setCwIdAtEnd(m_modem.cwId ? m_modem.callsign : std::string());
            m_transmitter.start({m_modem.frequency, m_modem.mode, kBaseBaud * m_modem.rateScale, m_modem.reverse, txAmplitude()});
        }
        return;
    case cmdRx: m_transmitter.stop(); return;
    case cmdSetFreq: {
        const double hz = setFrequencyHz(payload[0], payload[1]);
        // A frequency outside the range is refused, not clamped; 100 and 3900 Hz themselves are
        // accepted.
        if (hz < kMinFrequency || hz > kMaxFrequency) {
            note("set frequency " + std::to_string(static_cast<int>(hz)) + " Hz is outside the working range; ignored");
            return;
        }
        tuneTo(hz);
        return;
    }
    // Steps stop at the edge of the range instead of being refused: a fast step up from 3895 Hz
    // lands on 3900, and one down from 105 Hz on 100.
    case cmdTuneUp: tuneTo(std::min(kMaxFrequency, m_modem.frequency + kTuneStep)); return;
    case cmdTuneDown: tuneTo(std::max(kMinFrequency, m_modem.frequency - kTuneStep)); return;
    case cmdFastUp: tuneTo(std::min(kMaxFrequency, m_modem.frequency + kFastTuneStep)); return;
    case cmdFastDown: tuneTo(std::max(kMinFrequency, m_modem.frequency - kFastTuneStep)); return;
    case cmdKeepAlive: return;
    case cmdQpsk:
    case cmdBpsk:
        m_modem.mode = code == cmdQpsk ? modem::PskMode::Qpsk : modem::PskMode::Bpsk;
        demod.setMode(m_modem.mode);
        return;
    case cmdCallsignInit:
    case cmdCallsign: {
        std::string call(payload.begin(), payload.end());
        // Control characters are stripped, which may leave the callsign empty and so without a
        // Morse identification. The cast matters because iscntrl is undefined for negative char
        // values.
        std::erase_if(call, [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) != 0; });
        m_modem.callsign = call;
        start();  // the board answers an upload with its identification
        return;
    }
    case cmdSpecNarrow:
    case cmdSpecWide:
    case cmdSpecOff:
        m_modem.view = code == cmdSpecNarrow ? SpectrumView::Narrow : code == cmdSpecWide ? SpectrumView::Wide : SpectrumView::Off;
        m_spectrum.setView(m_modem.view, m_modem.frequency, m_modem.rateScale);
        m_spectrum.setAveraging(m_modem.averaging);
        return;
    case cmdCwIdOn:
    case cmdCwIdOff:
        m_modem.cwId = code == cmdCwIdOn;
        // Lets the switch still affect an over under way; otherwise the next transmit command
        // reads the setting.
        if (m_transmitter.keyed()) m_transmitter.setCwIdAtEnd(m_modem.cwId ? m_modem.callsign : std::string());
        return;
    case cmdRevOn:
    case cmdRevOff:
        m_modem.reverse = code == cmdRevOn;
        demod.setReverse(m_modem.reverse);
        return;
    case cmdDcdOn:
    case cmdDcdOff:
    case cmdMonitor:
        // The monitor opens the squelch whatever the carrier detector says; DCD on or off ends it.
        m_modem.squelch = code != cmdDcdOff;
        // DCD on gives squelch without monitor, DCD off clears both, and monitor sets both. While
        // receiving, the monitor also makes statusFlags report DCD.
        m_modem.monitor = code == cmdMonitor;
        demod.setSquelch(m_modem.squelch);
        demod.setMonitor(m_modem.monitor);
        return;
    case cmdAfcOn:
    case cmdAfcOff:
        m_modem.afc = code == cmdAfcOn;
        demod.setAfc(m_modem.afc);
        return;
    case cmdFastLockOn:
    case cmdFastLockOff:
        m_modem.fastLock = code == cmdFastLockOn;
        demod.setFastLock(m_modem.fastLock);
        return;
    case cmdNfLevel:
        m_modem.level = payload[0];
        // Unlike the mode or rate, the level is passed on at once, even during a transmission.
        m_transmitter.setAmplitude(txAmplitude());
        return;
    case cmdRate16:
    case cmdRate21:
    case cmdRate31:
    case cmdRate42:
    case cmdRate62:
    case cmdRate124: {
        const std::optional<SymbolRate> rate = findRate(code);
        if (payloadMissing) note(std::string(info->name) + " arrived without its coefficients");
        else applyCoefficients(code, payload);
        // Each rate code listed above must have an entry in the rate table, since rate is
        // dereferenced without a check.
        setRate(code, rate->rateScale);
        return;
    }
    case cmdCwIdNow:
        if (m_modem.callsign.empty()) {
            note("CW identification asked for, but no callsign has been uploaded");
        } else if (m_transmitter.keyed()) {
            // Only noted here; the transmitter's end-of-over callback sends it, with the callsign
            // and level in force by then.
            m_cwIdAfterOver = true;  // after the transmission under way
        } else {
            m_transmitter.sendCwId(m_modem.callsign, m_modem.frequency, txAmplitude());
        }
        return;
    case cmdAvgOn:
    case cmdAvgOff:
        m_modem.averaging = code == cmdAvgOn;
        m_spectrum.setAveraging(m_modem.averaging);
        return;
    case cmdQpsk5:
    case cmdQpsk7:
    case cmdQpsk8:
    case cmdQpsk9:
    case cmdIqOn:
    case cmdIqOff:
        // Taken and not acted on: this modem has one QPSK code, and its audio is real, not I/Q.
        return;
    case cmdRrcOn:
    case cmdRrcOff:
        m_modem.rrc = code == cmdRrcOn;
        // Switching RRC off keeps the stored uploads, so switching it on again needs no new
        // upload.
        applyMatchedFilter();
        return;
    }
}

}  // namespace varda::board
