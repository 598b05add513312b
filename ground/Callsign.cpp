/*
 * Finds callsign-shaped words in a line of text and decides whether the line names a given station
 * or calls it. A word is cut at its slashes; one part must have the shape of a full call and the
 * others may only be short additions. Both line checks build a matcher from the station's call,
 * walk the line word by word and compare base calls without regard to case, so Q0ABC also matches
 * dl/q0abc/p.
 */
#include "ground/Callsign.h"

#include "ground/UpperCase.h"

namespace varda {

namespace {

constexpr std::size_t kMaxParts = 3;
constexpr std::size_t kMaxSuffix = 4;
constexpr std::size_t kMaxPortablePart = 4;

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return isLetter(c) || isDigit(c) || c == '/'; }

// A digit, then one to four letters.
bool isDigitAndSuffix(std::string_view rest) {
    // The size test comes first, so rest[0] is never read from an empty view when the call ends
    // with its prefix.
    if (rest.size() < 2 || rest.size() > 1 + kMaxSuffix || !isDigit(rest[0])) return false;
    for (const char c : rest.substr(1)) {
        if (!isLetter(c)) return false;
    }
    return true;
}

bool isBaseCall(std::string_view part) {
    if (part.empty() || !(isLetter(part[0]) || isDigit(part[0]))) return false;
    // Each shape of prefix is tried; E71A reads as prefix E7, digit 1, suffix A.
    if (isLetter(part[0]) && isDigitAndSuffix(part.substr(1))) return true;
    if (part.size() < 2) return false;
    const bool twoLetters = isLetter(part[0]) && isLetter(part[1]);
    const bool digitLetter = isDigit(part[0]) && isLetter(part[1]);
    const bool letterDigit = isLetter(part[0]) && isDigit(part[1]);
    return (twoLetters || digitLetter || letterDigit) && isDigitAndSuffix(part.substr(2));
}

bool isPortablePart(std::string_view part) {
    if (part.empty() || part.size() > kMaxPortablePart) return false;
    for (const char c : part) {
        if (!isLetter(c) && !isDigit(c)) return false;
    }
    return true;
}

// The base part of a callsign, as written; empty when the word is none.
std::string_view basePart(std::string_view word) {
    std::string_view base;
    std::size_t parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = word.find('/', start);
        const std::string_view part = word.substr(start, slash == std::string_view::npos ? slash : slash - start);
        // An empty word still counts as one part and fails below; a fourth part rejects the word
        // whatever it holds.
        if (++parts > kMaxParts) return {};
        if (isBaseCall(part)) {
            if (!base.empty()) return {};  // two stations in one word
            base = part;
        } else if (!isPortablePart(part)) {
            // A doubled, leading or trailing slash gives an empty part, which ends here, so
            // "Q0ABC/" is no callsign.
            return {};
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return base;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The span is half-open. Off a word, or past the end, it is empty at index, which anyWord relies
// on to step over separators.
TextSpan callsignWordAt(std::string_view line, std::size_t index) {
    if (index >= line.size() || !isWordChar(line[index])) return {index, index};
    std::size_t begin = index;
    while (begin > 0 && isWordChar(line[begin - 1])) --begin;
    std::size_t end = index;
    while (end < line.size() && isWordChar(line[end])) ++end;
    return {begin, end};
}

bool isCallsign(std::string_view word) { return !basePart(word).empty(); }

std::string baseCall(std::string_view word) { return upperCase(basePart(word)); }

namespace {

// Recognises the words that name one station.
class StationMatcher {
public:
    // The members are initialised in declaration order, each from the one before. m_own only views
    // the caller's text, so the matcher must not outlive it.
    explicit StationMatcher(std::string_view call)
        : m_own(trimmed(call)), m_base(baseCall(m_own)), m_word(upperCase(m_own)) {}
    bool blank() const { return m_own.empty(); }
    bool matches(std::string_view word) const {
        // A configured call without a valid base is compared as a whole word. Otherwise an
        // ordinary word has an empty base and cannot equal m_base.
        return m_base.empty() ? upperCase(word) == m_word : baseCall(word) == m_base;
    }

private:
    std::string_view m_own;
    std::string m_base;
    std::string m_word;
};

// Calls `visit` with each word of letters, digits and '/' of the line, in order, until it returns true.
template <class Visit>
bool anyWord(std::string_view line, Visit visit) {
    std::size_t i = 0;
    while (i < line.size()) {
        const TextSpan span = callsignWordAt(line, i);
        if (span.empty()) {
            ++i;
            continue;
        }
        if (visit(line.substr(span.begin, span.end - span.begin))) return true;
        i = span.end;
    }
    return false;
}

}  // namespace

bool lineNamesCall(std::string_view line, std::string_view call) {
    const StationMatcher station(call);
    if (station.blank()) return false;
    return anyWord(line, [&](std::string_view word) { return station.matches(word); });
}

bool lineCallsStation(std::string_view line, std::string_view call) {
    const StationMatcher station(call);
    if (station.blank()) return false;
    bool signature = false;  // within "de CALL CALL ..."
    return anyWord(line, [&](std::string_view word) {
        if (upperCase(word) == "DE") {
            signature = true;
            return false;
        }
        const bool named = station.matches(word);
        // Another word ends the signature: for Q0ABC, "CQ DE Q0ABC Q0ABC" gives false, but "DE
        // Q1XYZ Q0ABC" gives true, since Q1XYZ clears the flag.
        if (!named) signature = false;
        return named && !signature;
    });
}

}  // namespace varda
