// The simulated board's reader of the terminal's replies, driven the way the board drives it: time
// passes in steps with a tick after each, polls go out when the parser is ready for one, and the
// terminal's bytes arrive a millisecond apart. The input is a script of such steps. Whatever the
// bytes, every reply fits its code and answers a poll (no more answers than polls of its kind), a
// broken reply is reported once, and quiet brings the parser back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "protocol/CommandCodes.h"
#include "board/ReplyParser.h"

namespace {

using namespace varda::protocol;
using namespace varda::board;

constexpr Micros kMs = 1000;

void check(bool condition) {
    if (!condition) std::abort();
}

std::size_t payloadLimit(Payload payload) {
    switch (payload) {
    case Payload::None: return 0;
    case Payload::Level: return 1;
    case Payload::Frequency: return 2;
    case Payload::Callsign: return 256;  // the parser takes up to 256 bytes before the closing 255
    case Payload::Coefficients: return kMaxCoefficientBytes;
    }
    return 0;
}

struct Watch {
    PollKind lastPoll = PollKind::Command;
    // Per kind of poll: polls sent and replies that were not silence. A busy terminal's late answer
    // may answer an older silent poll of its kind, so which poll it answers is left open, but never
    // more answers than polls of a kind.
    long polls[2] = {};
    long answers[2] = {};
    int reportsSinceReply = 0;

    static int index(PollKind kind) { return kind == PollKind::Transmit ? 0 : 1; }
    void poll(PollKind kind) {
        lastPoll = kind;
        ++polls[index(kind)];
    }
    void reply(const Reply& r) {
        reportsSinceReply = 0;
        if (r.kind == Reply::Kind::Nothing) {
            // Silence is only ever the awaited poll's, and the awaited poll is the latest.
            check(r.poll == lastPoll && r.payload.empty());
            return;
        }
        ++answers[index(r.poll)];
        check(answers[index(r.poll)] <= polls[index(r.poll)]);
        if (r.kind == Reply::Kind::Text) {
            check(r.poll == PollKind::Transmit && r.value != 0 && r.payload.empty());
            return;
        }
        const std::optional<CommandInfo> info = findCommand(r.value);
        check(info.has_value());
        const std::size_t limit = r.poll == PollKind::Transmit ? 0 : payloadLimit(info->payload);
        check(r.payload.size() <= limit);
        // Codes with a payload of fixed size deliver all of it or nothing.
        if (r.poll == PollKind::Command && (info->payload == Payload::Level || info->payload == Payload::Frequency)) {
            check(r.payload.size() == limit);
        }
    }
    void report() {
        ++reportsSinceReply;
        check(reportsSinceReply == 1);
    }
};

}  // namespace

// Script steps, by the top two bits of a step byte s:
//   00  time passes: (s & 63) ms, then a tick
//   01  a poll, if the parser is ready for one: transmit when bit 0 is set; it leaves the line
//       ((s >> 1) & 31) ms from now
//   10  the next (s & 63) + 1 input bytes arrive, 1 ms apart
//   11  the next input byte arrives ((s & 63) + 1) * 64 times, 1 ms apart (long uploads; at most
//       4064 such bytes in all)
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReplyParser parser;
    Watch watch;
    parser.onReply = [&](const Reply& r) { watch.reply(r); };
    parser.onError = [&](const std::string&) { watch.report(); };
    Micros now = 0;
    std::size_t pos = 0;
    // Enough repeated bytes for one upload beyond the limit, and not so many that runs slow down.
    std::size_t repeatBudget = kMaxCoefficientBytes + 64;
    while (pos < size) {
        const std::uint8_t s = data[pos++];
        const unsigned arg = s & 63;
        switch (s >> 6) {
        case 0:
            now += arg * kMs;
            parser.tick(now);
            break;
        case 1:
            if (parser.readyForPoll()) {
                const PollKind kind = (s & 1) ? PollKind::Transmit : PollKind::Command;
                watch.poll(kind);
                parser.expect(kind, now + ((s >> 1) & 31) * kMs);
            }
            break;
        case 2:
            for (unsigned i = 0; i <= arg && pos < size; ++i) parser.feed(data[pos++], now += kMs);
            break;
        case 3:
            if (pos < size) {
                const std::uint8_t b = data[pos++];
                const std::size_t n = std::min<std::size_t>((arg + 1) * 64, repeatBudget);
                repeatBudget -= n;
                for (std::size_t i = 0; i < n; ++i) parser.feed(b, now += kMs);
            }
            break;
        }
    }
    // Two seconds of quiet end every reply, drop and late grace.
    parser.tick(now + 2'000 * kMs);
    parser.tick(now + 4'000 * kMs);
    check(parser.idle() && parser.readyForPoll());
    return 0;
}
