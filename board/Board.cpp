/*
 * Runs the radio's side of the serial link one audio block at a time. runBlock advances m_now,
 * passes audio through transmitter, port, receiver and spectrum, then queues frames and polls on
 * m_line, whose released bytes collect in m_out until takeLineBytes. In the other direction,
 * receive feeds the parser, and its replies return through the constructor's callbacks to
 * applyReply, which keys text or changes settings. m_modem is the shared record of those settings,
 * so code that changes it must also tell the part that uses the value.
 */
#include "board/Board.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "protocol/CommandCodes.h"
#include "protocol/LineProtocol.h"
#include "board/RateTable.h"

namespace varda::board {

using namespace protocol;

// Time and audio must advance together: 10,000 µs at 8000 samples/s is 80 samples. Changing one
// constant alone would make the timers drift against the audio.
static_assert(Board::kBlockMicros * modem::kSampleRate == kBlockSamples * 1e6);

namespace {
constexpr std::size_t kSpectrumBacklogLimit = 256;  // bytes still queued when a spectrum may be added
}  // namespace

// The callbacks capture this, so a Board has to stay at the address where it was built.
Board::Board(AudioPort& audio, PushToTalk& ptt, const BoardOptions& options)
    : m_port(audio), m_ptt(ptt), m_parser(options.timing), m_audio(kBlockSamples), m_txAudio(kBlockSamples) {
    m_parser.onReply = [this](const Reply& reply) { applyReply(reply); };
    m_parser.onError = [this](const std::string& why) { note("reply breaks the grammar: " + why + "; re-synchronising"); };
    m_receiver.onText = [this](std::uint8_t b) { m_line.push({b}); };
    m_receiver.onPhase = [this](std::uint8_t p) { m_line.push({kEscape, p}); };
    m_transmitter.onEcho = [this](std::uint8_t b) {
        // A zero byte is the escape on the line, so echoing one would make the terminal read the
        // next byte as a frame type.
        if (b != 0) m_line.push({b});
    };
    m_transmitter.onOverEnd = [this](const std::string& text) {
        // An identification asked for during the over starts here. The flag is cleared first, so
        // one request gives one identification.
        if (m_cwIdAfterOver) {
            m_cwIdAfterOver = false;
            m_transmitter.sendCwId(m_modem.callsign, m_modem.frequency, txAmplitude());
        }
        m_port.overSent({text, m_modem.callsign, m_modem.frequency, m_modem.mode, m_modem.rateScale});
    };
    // The demodulator starts from the same values as m_modem; later changes go to both.
    modem::PskDemodulator& demod = m_receiver.demodulator();
    demod.setFrequency(m_modem.frequency);
    demod.setBaud(kBaseBaud * m_modem.rateScale);
    demod.setMode(m_modem.mode);
}

// Without a log function the message is dropped; calling an empty std::function would throw.
void Board::note(const std::string& message) const {
    if (log) log(message);
}

// Maps the level byte to 0..1, so 51 gives 0.2.
double Board::txAmplitude() const { return static_cast<double>(m_modem.level) / 255.0; }

void Board::start() { m_line.push({kEscape, kIdentFrame, kIdentification}); }

void Board::setLineOpen(bool open) {
    if (open == m_line.open()) return;
    m_line.setOpen(open);
    if (open) start();
}

// The swap leaves m_out empty, so each byte is handed out once.
std::vector<std::uint8_t> Board::takeLineBytes() {
    std::vector<std::uint8_t> out;
    out.swap(m_out);
    return out;
}

// Bytes of one call share the time stamp m_now, which moves only in runBlock, so reply timing has
// a grain of 10 ms.
void Board::receive(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) m_parser.feed(b, m_now);
}

// DCD is reported as off while transmitting, even with the monitor on. Input level 5 with DCD and
// QPSK gives 5 + 8 + 64 = 77.
std::uint8_t Board::statusFlags() const {
    const bool tx = m_transmitter.onAir();
    const bool dcd = !tx && (m_modem.monitor || m_receiver.demodulator().dcd());
    return static_cast<std::uint8_t>((m_receiver.inputLevel() & kStatusLevelMask) | (dcd ? kStatusDcd : 0) |
                                     (m_modem.cwId ? kStatusCwId : 0) | (m_modem.reverse ? kStatusReverse : 0) |
                                     (m_modem.mode == modem::PskMode::Qpsk ? kStatusQpsk : 0) | (tx ? kStatusOnAir : 0));
}

void Board::runBlock() {
    m_now += kBlockMicros;
    m_parser.tick(m_now);

    // Keyed for the blocks the transmitter sounds in (the Morse identification included); let go
    // once the last of them has gone to the port.
    const bool onAir = m_transmitter.onAir();
    if (onAir != m_keyed) {
        // The push-to-talk hears only changes, and before the exchange, so it is keyed ahead of
        // the first sounding block.
        m_keyed = onAir;
        m_ptt.setKeyed(onAir);
    }
    m_port.listeningAt(m_modem.frequency);
    // The buffer still holds the previous block, and the port expects zeros when nothing is sent.
    std::fill(m_txAudio.begin(), m_txAudio.end(), 0.0f);
    m_transmitter.addTo(m_txAudio.data(), m_txAudio.size());
    m_port.exchange(m_txAudio, m_audio);
    m_receiver.setMuted(m_transmitter.onAir());
    m_receiver.process(m_audio.data(), m_audio.size());
    m_modem.frequency = m_receiver.demodulator().frequency();  // the AFC may have moved it
    if (m_modem.view == SpectrumView::Narrow) m_spectrum.retune(m_modem.frequency);
    m_spectrum.process(m_audio.data(), m_audio.size());

    if (m_now >= m_nextStatus) {
        queueStatus();
        // Stepping from the old deadline rather than from m_now keeps the average rate exact when
        // a deadline falls between blocks.
        m_nextStatus += kStatusInterval;
    }
    if (m_now >= m_nextSpectrum) {
        // The deadline moves even if no frame is sent, so a busy line skips this slot instead of
        // retrying in the next block. With 10 ms blocks the slots fall at 130, 250, 380 and 500
        // ms.
        m_nextSpectrum += kSpectrumInterval;
        if (m_spectrum.ready() && m_line.backlog() < kSpectrumBacklogLimit) {
            std::vector<std::uint8_t> frame{kEscape, kSpectrumFrame};
            const auto levels = m_spectrum.frame();
            frame.insert(frame.end(), levels.begin(), levels.end());
            m_line.push(frame);
        }
    }
    queuePolls();
    // Last, so that what this block queued can start leaving in it. A block carries about 115
    // bytes, so a 514-byte spectrum spreads over several.
    m_line.release(kBlockMicros, m_out);
}

void Board::queueStatus() {
    const auto [hi, lo] = statusFrequencyBytes(m_modem.frequency);
    m_line.push({kEscape, kStatusFrame, hi, lo, statusFlags()});
}

// Queues at most one poll per block, and none until the parser is ready for another.
void Board::queuePolls() {
    if (!m_parser.readyForPoll()) return;
    const bool commandDue = m_now >= m_nextCommandPoll;
    const bool txWants = m_transmitter.wantsCharacter();
    // Both due: take turns, so neither typing nor commands starve.
    if (txWants && (!commandDue || !m_lastPollWasTransmit)) {
        m_line.push({kEscape, kTxPoll});
        // Called after the push, so the drain time covers the poll itself and whatever is queued
        // ahead of it. The wait for a reply then starts when the poll has left, not when it was
        // queued.
        m_parser.expect(PollKind::Transmit, m_now + m_line.drainMicros());
        m_transmitter.pollSent();
        m_lastPollWasTransmit = true;
    } else if (commandDue) {
        m_line.push({kEscape, kCommandPoll});
        m_parser.expect(PollKind::Command, m_now + m_line.drainMicros());
        // Counted from now, unlike the status deadline, so polls held up by a slow reply are not
        // made up in a burst.
        m_nextCommandPoll = m_now + kCommandPollInterval;
        m_lastPollWasTransmit = false;
    }
}

void Board::applyReply(const Reply& reply) {
    switch (reply.kind) {
    case Reply::Kind::Nothing: return;
    case Reply::Kind::Text: m_transmitter.offerCharacter(reply.value); return;
    case Reply::Kind::Command: applyCommand(reply.value, reply.payload, reply.poll == PollKind::Command); return;
    }
}

// The demodulator must be told too: runBlock copies its frequency back into m_modem, so a change
// made only there would be lost in the next block. Callers keep hz within the working range.
void Board::tuneTo(double hz) {
    m_modem.frequency = hz;
    m_receiver.demodulator().setFrequency(hz);
    if (m_modem.view == SpectrumView::Narrow) m_spectrum.retune(hz);
}

void Board::setRate(std::uint8_t code, double rateScale) {
    m_modem.rateCode = code;
    m_modem.rateScale = rateScale;
    m_receiver.demodulator().setBaud(kBaseBaud * rateScale);
    if (m_modem.view == SpectrumView::Narrow) m_spectrum.setView(SpectrumView::Narrow, m_modem.frequency, rateScale);
    // Looks up the rate code stored above, so it has to come after that assignment.
    applyMatchedFilter();
}

// Chooses between the stored upload for the current rate and the demodulator's own filter. Call it
// after a change of rate or of the RRC switch; storing coefficients alone changes nothing in the
// demodulator.
void Board::applyMatchedFilter() {
    modem::PskDemodulator& demod = m_receiver.demodulator();
    const std::optional<SymbolRate> rate = findRate(m_modem.rateCode);
    const std::vector<float>* taps = nullptr;
    if (rate) {
        for (const auto& [filter, values] : m_modem.coefficients) {
            // Uploads are keyed by filterOf, not by the rate's own code, so rates naming the same
            // filter share one upload.
            if (filter == rate->filterOf) taps = &values;
        }
    }
    if (m_modem.rrc && taps) {
        m_modem.matchedFilterInUse = demod.setMatchedFilter(*taps);
        if (!m_modem.matchedFilterInUse) note("the demodulator refused the uploaded coefficients");
    } else {
        // No usable upload, or the RRC filter is off: the demodulator's own filter.
        if (m_modem.matchedFilterInUse) demod.setMatchedFilter({});
        m_modem.matchedFilterInUse = false;
    }
}

// Stores an upload only after every check has passed; a rejected one leaves any earlier upload for
// that filter in place.
void Board::applyCoefficients(std::uint8_t code, const std::vector<std::uint8_t>& payload) {
    const std::optional<SymbolRate> rate = findRate(code);
    if (!rate) return;
    // Needs filterOf to be a code that findCommand knows, since the result is dereferenced
    // directly.
    const std::string what = "the " + std::string(findCommand(rate->filterOf)->name) + " filter";
    if (payload.size() % kCoefficientBytes != 0) {
        note(what + ": " + std::to_string(payload.size()) + " bytes is not a whole number of values; ignored");
        return;
    }
    const std::size_t count = payload.size() / kCoefficientBytes;
    if (count != kTapsPerFile) {
        note(what + ": " + std::to_string(count) + " coefficients, the board expects " +
             std::to_string(kTapsPerFile) + "; keeping its own filter");
        return;
    }
    std::vector<float> taps(count);
    for (std::size_t i = 0; i < count; ++i) {
        taps[i] = coefficientValue(std::span<const std::uint8_t, kCoefficientBytes>(&payload[kCoefficientBytes * i], kCoefficientBytes));
        if (!std::isfinite(taps[i])) {
            note(what + ": coefficient " + std::to_string(i + 1) + " is not a finite number; ignored");
            return;
        }
    }
    // Removing the old entry first keeps one upload per filter, so a repeated upload replaces the
    // last.
    std::erase_if(m_modem.coefficients, [&](const auto& entry) { return entry.first == rate->filterOf; });
    m_modem.coefficients.emplace_back(rate->filterOf, std::move(taps));
}

}  // namespace varda::board
