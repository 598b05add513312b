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
// carry no count, so they end when the line falls quiet. Only one poll is awaited at a time. A
// terminal that was busy answers later, and answers every poll that waited in its input in the
// order they came, so a late answer may arrive after the next poll went out. The polls whose window
// closed in silence therefore stay answerable for a while: a reply that fits the awaited poll's
// kind is taken as its answer, one that does not (text while a command poll is awaited, any reply
// while none is) as the oldest silent poll's it fits, and the awaited poll's answer comes after it;
// a code without payload while a transmit poll is awaited answers a silent command poll first. Only
// the kind of poll matters to the board, so which of several of a kind a reply answers is left
// open. So no typed character is lost and none is taken for a command poll's answer. Silence cannot
// tell a poll that said nothing from one whose answer is late, so a busy terminal's late code with a
// payload, answering a silent command poll while a transmit poll is awaited, is still read as the
// transmit poll's (without payload). A byte that breaks the grammar (an unknown code, text where no
// transmit poll is open, a byte nobody asked for, a payload cut short, a coefficient upload beyond
// kMaxCoefficientBytes) is reported and the parser drops what follows until the line falls quiet or
// the next poll goes out, whichever comes first: the bytes after a poll are its reply. So a terminal
// that never falls quiet costs one report and cannot stop the polls; the next break is reported once
// a reply has been read whole again.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varda::board {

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

    struct Silent {
        PollKind kind;
        Micros until;  // its late answer is taken until then
    };

    void finish(Micros now);
    void fail(const std::string& why, Micros now);
    void beginReply(std::uint8_t b, Micros now);
    std::deque<Silent>::iterator oldestSilent(std::optional<PollKind> kind);  // none: a command's
    void answerSilent(std::deque<Silent>::iterator silent);
    void beginPayload(std::uint8_t code, Micros now);

    ReplyTiming m_timing;
    State m_state = State::Idle;
    Micros m_deadline = 0;
    std::deque<Silent> m_silent;            // polls whose window closed without a byte, oldest first
    std::optional<PollKind> m_awaitedLater;  // the awaited poll, while a silent one's answer is read
    std::size_t m_need = 0;
    bool m_reported = false;  // a break was reported and no reply has been read whole since
    Reply m_reply;
};

}  // namespace varda::board
