#pragma once
// Reads the terminal's replies to the board's polls, one byte at a time, with time-outs.
//
// Reply grammar (the terminal speaks only when polled, at most one reply per poll):
//   reply     := nothing | text | command
//   text      := one byte 0x01..0xFF             (transmit poll only)
//   command   := 0x00 code payload
//   payload   := nothing at a transmit poll; at a command poll, by the code's table entry:
//                callsign      bytes up to 255, then 255 (the byte before the 255 is a filler)
//                level         one byte
//                frequency     two bytes, high byte first
//                coefficients  four bytes per value, as many as the terminal's file holds
// "Nothing" is recognised by silence: the reply window closes without a byte. Coefficient uploads
// carry no count, so they end when the line falls quiet. Only one poll is outstanding at a time,
// which is what makes a reply unambiguous. A terminal that was busy may answer after the window has
// closed: such a late reply is still taken as an answer to a poll of the same kind, so no typed
// character is lost. A byte that breaks the grammar (an unknown code, text at
// a command poll, a byte nobody asked for, a payload cut short, a coefficient upload beyond
// kMaxCoefficientBytes) is reported and the parser drops what follows until the line falls quiet or
// the next poll goes out, whichever comes first: the bytes after a poll are its reply. So a terminal
// that never falls quiet costs one report and cannot stop the polls; the next break is reported once
// a reply has been read whole again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace varda::sim {

using Micros = std::int64_t;

enum class PollKind : std::uint8_t { Transmit, Command };

struct Reply {
    enum class Kind : std::uint8_t { Nothing, Text, Command };
    PollKind poll = PollKind::Command;
    Kind kind = Kind::Nothing;
    std::uint8_t value = 0;             // the text byte or the command code
    std::vector<std::uint8_t> payload;  // after the code, command poll only (callsign without filler)
};

// The longest coefficient upload taken: a thousand values, far more than any filter of the board.
inline constexpr std::size_t kMaxCoefficientBytes = 4 * 1000;

struct ReplyTiming {
    Micros replyWindow = 40'000;     // from the poll leaving the line to the first reply byte
    Micros byteGap = 100'000;        // longest silence inside a reply (payload bytes come 1 ms apart)
    Micros fillerGrace = 30'000;     // how long a 255 may still follow the callsign's first 255
    Micros lateGrace = 1'000'000;    // a reply that misses its window is still taken this long after
};

class ReplyParser {
public:
    explicit ReplyParser(ReplyTiming timing = {}) : m_timing(timing) {}

    std::function<void(const Reply&)> onReply;
    std::function<void(const std::string&)> onError;

    // A poll of `kind` leaves the line at `departure`; its reply is awaited from then on.
    void expect(PollKind kind, Micros departure);
    // True when no reply is awaited or being read and the line is in step.
    bool idle() const { return m_state == State::Idle; }
    // True when no reply is awaited or being read: a poll may go out, also while bytes of a broken
    // reply are being dropped.
    bool readyForPoll() const { return m_state == State::Idle || m_state == State::Resync; }

    void feed(std::uint8_t b, Micros now);
    // Closes reply windows and payloads whose time is up.
    void tick(Micros now);

private:
    enum class State : std::uint8_t { Idle, AwaitReply, AwaitCode, Fixed, Callsign, CallsignFiller, Coefficients, Resync };

    void finish();
    void fail(const std::string& why, Micros now);
    void beginPayload(std::uint8_t code, Micros now);

    ReplyTiming m_timing;
    State m_state = State::Idle;
    Micros m_deadline = 0;
    PollKind m_lateKind = PollKind::Command;
    Micros m_lateUntil = -1;  // a late reply to an unanswered poll of m_lateKind is taken until then
    std::size_t m_need = 0;
    bool m_reported = false;  // a break was reported and no reply has been read whole since
    Reply m_reply;
};

}  // namespace varda::sim
