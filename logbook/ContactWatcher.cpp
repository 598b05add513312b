/*
 * Collects the shown characters into words and notes, for each word that baseCall accepts, the
 * time its line began. Text changes drive it: a separator or a new line completes the word, a
 * backspace takes back its last character. Look-up and removal use the same base call as their
 * key.
 */
#include "logbook/ContactWatcher.h"

#include "ground/Callsign.h"
#include "ground/LineNames.h"

namespace varda {

namespace {

bool partOfCallsign(std::uint8_t c) {
    return c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Longer than any callsign: the word is no call, and the buffer stays small.
constexpr std::size_t kMaxWord = 24;

}  // namespace

std::optional<std::int64_t> ContactWatcher::contactStart(std::string_view call) const {
    const auto it = m_seen.find(baseCall(call));
    if (it == m_seen.end()) return std::nullopt;
    return it->second.first;
}

void ContactWatcher::contactLogged(std::string_view call) { m_seen.erase(baseCall(call)); }

void ContactWatcher::textShown(TextChange change) {
    switch (change.kind) {
        case TextChange::Append:
            if (!m_lineStarted) {
                m_lineStarted = true;
                // The clock is read at the first character of a line, so every call on it gets
                // that time, however slowly the line arrives.
                m_lineStart = m_clock.utcSeconds();
            }
            if (partOfCallsign(change.byte)) {
                // Growth stops at 25 characters, one over the limit, and that extra one is how
                // wordEnded knows the word was too long.
                if (m_word.size() <= kMaxWord) m_word.push_back(static_cast<char>(change.byte));
            } else {
                wordEnded();
            }
            break;
        case TextChange::Backspace:
            if (!m_word.empty()) m_word.pop_back();
            break;
        case TextChange::NewLine:
            wordEnded();
            m_lineStarted = false;
            break;
        case TextChange::None:
            break;
    }
}

void ContactWatcher::wordEnded() {
    if (!m_word.empty() && m_word.size() <= kMaxWord) {
        const std::string base = baseCall(m_word);
        if (!base.empty()) {
            const auto [it, named] = m_seen.try_emplace(base);
            Seen& seen = it->second;
            // The gap is measured from the last naming, not the first: lines at 0, 1700 and 3400
            // seconds are one contact, since each step is within 1800.
            if (named || m_lineStart - seen.last > kContactGapSeconds) seen.first = m_lineStart;
            seen.last = m_lineStart;
        }
    }
    m_word.clear();
}

void ContactWatcher::statusApplied(std::uint8_t flags) { m_qpsk = (flags & kStatusQpsk) != 0; }

}  // namespace varda
