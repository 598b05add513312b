#include "board/ReplyParser.h"

#include <algorithm>

#include "protocol/CommandCodes.h"
#include "protocol/LineProtocol.h"

namespace varda::board {

using namespace protocol;

namespace {
constexpr std::size_t kMaxCallsign = 255;
}  // namespace

void ReplyParser::expect(PollKind kind, Micros departure) {
    m_reply = Reply{};
    m_reply.poll = kind;
    m_state = State::AwaitReply;
    m_deadline = departure + m_timing.replyWindow;
}

void ReplyParser::finish(Micros now) {
    m_reported = false;
    Reply done = std::move(m_reply);
    m_reply = Reply{};
    m_state = State::Idle;
    if (m_awaitedLater) {
        // A silent poll's late answer is read: the awaited poll's own answer comes after it.
        expect(*m_awaitedLater, now);
        m_awaitedLater.reset();
    }
    if (onReply) onReply(done);
}

void ReplyParser::fail(const std::string& why, Micros now) {
    if (onError && !m_reported) onError(why);
    m_reported = true;
    m_silent.clear();
    m_awaitedLater.reset();
    m_reply = Reply{};
    m_state = State::Resync;
    m_deadline = now + m_timing.byteGap;
}

void ReplyParser::beginReply(std::uint8_t b, Micros now) {
    while (!m_silent.empty() && m_silent.front().until < now) m_silent.pop_front();
    const bool awaiting = m_state == State::AwaitReply;
    const bool text = b != kEscape;
    if (awaiting && (!text || m_reply.poll == PollKind::Transmit)) {
        // The awaited poll's answer (a code without payload may still turn out a silent poll's: see
        // beginPayload).
    } else if (const auto silent = oldestSilent(text ? std::optional(PollKind::Transmit) : std::nullopt); silent != m_silent.end()) {
        answerSilent(silent);
    } else {
        fail(awaiting ? "text byte " + std::to_string(b) + " in reply to a command poll"
                      : "byte " + std::to_string(b) + " arrived while no reply was awaited",
             now);
        return;
    }
    if (text) {
        m_reply.kind = Reply::Kind::Text;
        m_reply.value = b;
        finish(now);
    } else {
        m_state = State::AwaitCode;
        m_deadline = now + m_timing.byteGap;
    }
}

std::deque<ReplyParser::Silent>::iterator ReplyParser::oldestSilent(std::optional<PollKind> kind) {
    // A command fits either kind: a command poll's first, since a transmit poll says nothing often
    // (nothing queued) and its late command would be one without payload.
    if (!kind) {
        const auto command = oldestSilent(PollKind::Command);
        return command != m_silent.end() ? command : m_silent.begin();
    }
    return std::find_if(m_silent.begin(), m_silent.end(), [&](const Silent& s) { return s.kind == *kind; });
}

void ReplyParser::answerSilent(std::deque<Silent>::iterator silent) {
    if (m_state == State::AwaitReply || m_state == State::AwaitCode) m_awaitedLater = m_reply.poll;
    m_reply = Reply{};
    m_reply.poll = silent->kind;
    // Only this one: the polls before it may have said nothing, or have answers still to come (a
    // busy terminal's answer to the awaited poll may come first when it fits that poll's kind).
    m_silent.erase(silent);
}

void ReplyParser::beginPayload(std::uint8_t code, Micros now) {
    const std::optional<CommandInfo> info = findCommand(code);
    if (!info) {
        fail("unknown command code " + std::to_string(code), now);
        return;
    }
    // A code without payload at the awaited transmit poll, while a command poll said nothing: a busy
    // terminal's late answer to that poll, with the transmit poll's own (perhaps text) still to come.
    // Which poll a code without payload answers changes nothing else; with a payload it would.
    if (m_reply.poll == PollKind::Transmit && !m_awaitedLater && info->payload == Payload::None) {
        if (const auto silent = oldestSilent(PollKind::Command); silent != m_silent.end()) answerSilent(silent);
    }
    m_reply.kind = Reply::Kind::Command;
    m_reply.value = code;
    // At a transmit poll a code never carries its payload.
    if (m_reply.poll == PollKind::Transmit) {
        finish(now);
        return;
    }
    m_deadline = now + m_timing.byteGap;
    switch (info->payload) {
    case Payload::None: finish(now); return;
    case Payload::Level: m_state = State::Fixed; m_need = 1; return;
    case Payload::Frequency: m_state = State::Fixed; m_need = 2; return;
    case Payload::Callsign: m_state = State::Callsign; return;
    case Payload::Coefficients: m_state = State::Coefficients; return;
    }
}

void ReplyParser::feed(std::uint8_t b, Micros now) {
    switch (m_state) {
    case State::Idle:
    case State::AwaitReply:
        beginReply(b, now);
        return;
    case State::Resync:
        m_deadline = now + m_timing.byteGap;  // still not quiet
        return;
    case State::AwaitCode:
        beginPayload(b, now);
        return;
    case State::Fixed:
        m_reply.payload.push_back(b);
        m_deadline = now + m_timing.byteGap;
        if (m_reply.payload.size() == m_need) finish(now);
        return;
    case State::Callsign:
        m_deadline = now + m_timing.byteGap;
        if (b != kCallsignEnd) {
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
        m_deadline = now + m_timing.fillerGrace;
        return;
    case State::CallsignFiller:
        if (b == kCallsignEnd) {
            finish(now);  // the filler was 255: every byte taken is the callsign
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
    if (m_state == State::Idle || now < m_deadline) return;
    switch (m_state) {
    case State::AwaitReply:
        m_reply.kind = Reply::Kind::Nothing;
        m_silent.push_back({m_reply.poll, now + m_timing.lateGrace});
        finish(now);
        return;
    case State::CallsignFiller:
        if (!m_reply.payload.empty()) m_reply.payload.pop_back();  // drop the filler
        finish(now);
        return;
    case State::Coefficients:
        finish(now);  // the line fell quiet: the file is complete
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

}  // namespace varda::board
