/*
 * Turns the bytes coming from the terminal into one Reply per poll. expect arms the state machine,
 * feed moves it on with each byte, and tick moves it on when time runs out; both end in finish,
 * which delivers the reply, or in fail, which discards it and waits for quiet. The single
 * m_deadline serves every state, and its meaning depends on the state it was set for. tick has to
 * be called regularly, because an empty reply, a coefficient upload and most callsigns are
 * completed only by silence.
 */
#include "sim/board/ReplyParser.h"

#include "ground/CommandCodes.h"
#include "ground/LineProtocol.h"

namespace varda::sim {

namespace {
constexpr std::size_t kMaxCallsign = 255;
}  // namespace

// Works from any state: a half-read reply or a running Resync is simply abandoned. The window
// counts from departure and not from the call, so a poll still queued on the line does not eat
// into it.
void ReplyParser::expect(PollKind kind, Micros departure) {
    m_reply = Reply{};
    m_reply.poll = kind;
    m_state = State::AwaitReply;
    m_deadline = departure + m_timing.replyWindow;
}

// The state is reset and the reply moved out before the callback runs, so onReply may call expect
// at once without its new state being overwritten afterwards.
void ReplyParser::finish() {
    m_state = State::Idle;
    m_reported = false;
    Reply done = std::move(m_reply);
    m_reply = Reply{};
    if (onReply) onReply(done);
}

// Only the first break since the last whole reply is reported. Setting m_lateUntil to -1 also ends
// the offer to take a late reply, so the bytes of a broken one cannot be read as an answer.
void ReplyParser::fail(const std::string& why, Micros now) {
    if (onError && !m_reported) onError(why);
    m_reported = true;
    m_lateUntil = -1;
    m_reply = Reply{};
    m_state = State::Resync;
    m_deadline = now + m_timing.byteGap;
}

void ReplyParser::beginPayload(std::uint8_t code, Micros now) {
    m_reply.kind = Reply::Kind::Command;
    m_reply.value = code;
    const std::optional<CommandInfo> info = findCommand(code);
    if (!info) {
        fail("unknown command code " + std::to_string(code), now);
        return;
    }
    // At a transmit poll a code never carries its payload.
    if (m_reply.poll == PollKind::Transmit) {
        finish();
        return;
    }
    // Set ahead of the switch so that each payload state starts with a fresh byte gap; finish
    // makes it irrelevant for a code without payload.
    m_deadline = now + m_timing.byteGap;
    switch (info->payload) {
    case Payload::None: finish(); return;
    case Payload::Level: m_state = State::Fixed; m_need = 1; return;
    case Payload::Frequency: m_state = State::Fixed; m_need = 2; return;
    case Payload::Callsign: m_state = State::Callsign; return;
    case Payload::Coefficients: m_state = State::Coefficients; return;
    }
}

void ReplyParser::feed(std::uint8_t b, Micros now) {
    switch (m_state) {
    case State::Idle:
        // With the default timing, a window closed by a tick at 40 ms leaves this open until 1040
        // ms, so a byte at 500 ms still counts as the answer.
        if (now <= m_lateUntil) {
            // The answer to a poll whose window closed without a byte: take it as such.
            m_lateUntil = -1;
            m_reply = Reply{};
            m_reply.poll = m_lateKind;
            m_state = State::AwaitReply;
            // Runs the byte through the AwaitReply branch, which finishes, fails or sets a new
            // deadline, so the expired one is never used.
            feed(b, now);
            return;
        }
        fail("byte " + std::to_string(b) + " arrived while no reply was awaited", now);
        return;
    case State::Resync:
        m_deadline = now + m_timing.byteGap;  // still not quiet
        return;
    case State::AwaitReply:
        if (b == kEscape) {
            m_state = State::AwaitCode;
            m_deadline = now + m_timing.byteGap;
        } else if (m_reply.poll == PollKind::Transmit) {
            m_reply.kind = Reply::Kind::Text;
            m_reply.value = b;
            finish();
        } else {
            fail("text byte " + std::to_string(b) + " in reply to a command poll", now);
        }
        return;
    case State::AwaitCode:
        beginPayload(b, now);
        return;
    case State::Fixed:
        m_reply.payload.push_back(b);
        m_deadline = now + m_timing.byteGap;
        if (m_reply.payload.size() == m_need) finish();
        return;
    case State::Callsign:
        m_deadline = now + m_timing.byteGap;
        if (b != kCallsignEnd) {
            // Lets 256 bytes in: 255 of callsign and one filler. The 257th fails.
            if (m_reply.payload.size() > kMaxCallsign) {
                fail("callsign upload longer than 255 bytes", now);
                return;
            }
            m_reply.payload.push_back(b);
            return;
        }
        // The first 255 either ends the upload (the filler was some other byte, and is the last
        // byte taken) or is itself the filler, in which case the closing 255 follows at once.
        m_state = State::CallsignFiller;
        // Bytes A B x 255 followed by silence give AB, since tick drops the x; A B 255 255 gives
        // AB through the branch below, with nothing to drop.
        m_deadline = now + m_timing.fillerGrace;
        return;
    case State::CallsignFiller:
        if (b == kCallsignEnd) {
            finish();  // the filler was 255: every byte taken is the callsign
        } else {
            fail("byte " + std::to_string(b) + " after the end of a callsign upload", now);
        }
        return;
    case State::Coefficients:
        if (m_reply.payload.size() == kMaxCoefficientBytes) {
            fail("coefficient upload longer than " + std::to_string(kMaxCoefficientBytes) + " bytes", now);
            return;
        }
        m_reply.payload.push_back(b);
        m_deadline = now + m_timing.byteGap;
        return;
    }
}

void ReplyParser::tick(Micros now) {
    // A deadline counts as passed at its exact time. feed does not check it, so a byte handed over
    // before the tick is still taken.
    if (m_state == State::Idle || now < m_deadline) return;
    switch (m_state) {
    case State::AwaitReply:
        m_reply.kind = Reply::Kind::Nothing;
        // The poll kind has to be saved before finish, which clears m_reply.
        m_lateKind = m_reply.poll;
        m_lateUntil = now + m_timing.lateGrace;
        finish();
        return;
    case State::CallsignFiller:
        if (!m_reply.payload.empty()) m_reply.payload.pop_back();  // drop the filler
        finish();
        return;
    case State::Coefficients:
        // No byte at all after the code also ends here, as a reply with an empty payload.
        finish();  // the line fell quiet: the file is complete
        return;
    case State::Resync:
        m_state = State::Idle;
        return;
    case State::AwaitCode:
        fail("escape without a command code", now);
        return;
    case State::Fixed:
    case State::Callsign:
        fail("payload of command " + std::to_string(m_reply.value) + " cut short after " +
                 std::to_string(m_reply.payload.size()) + " bytes",
             now);
        return;
    case State::Idle:
        return;
    }
}

}  // namespace varda::sim
