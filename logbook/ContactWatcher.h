#pragma once
// What the logbook learns from the terminal as it works: the mode the board reports (BPSK or QPSK,
// from its status frames) and, for each callsign named in the received or transmitted text, when the
// contact with it began: the time of the first line that named it. A call not named for
// kContactGapSeconds starts a new contact when it is named again. A word counts once it is complete
// (a character that is no part of a callsign follows it), so a call still arriving is not taken for a
// shorter one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ground/Clock.h"
#include "ground/TerminalWatcher.h"

namespace varda {

inline constexpr std::int64_t kContactGapSeconds = 30 * 60;

class ContactWatcher final : public TerminalWatcher {
public:
    explicit ContactWatcher(Clock& clock) : m_clock(clock) {}

    bool qpsk() const { return m_qpsk; }
    // When the contact with `call` (any form of it: G4ABC/P counts as G4ABC) began, if it was named.
    std::optional<std::int64_t> contactStart(std::string_view call) const;
    // The contact has been logged: the next naming begins another.
    void contactLogged(std::string_view call);

    void textShown(TextChange change) override;
    void statusApplied(std::uint8_t flags) override;

private:
    struct Seen {
        std::int64_t first = 0;
        std::int64_t last = 0;
    };
    void wordEnded();

    Clock& m_clock;
    bool m_qpsk = false;
    std::int64_t m_lineStart = 0;
    bool m_lineStarted = false;
    std::string m_word;
    std::unordered_map<std::string, Seen> m_seen;  // by base call
};

}  // namespace varda
