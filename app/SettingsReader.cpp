#include "app/SettingsReader.h"

#include <cstdint>
#include <limits>

namespace varda {

namespace {

constexpr std::size_t kMaxNumberChars = 32;

// An optional sign followed by at least one decimal digit, within the 32-bit range.
std::optional<std::int32_t> parseWholeNumber(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    std::int64_t magnitude = 0;
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // A number beyond 32 bits is as malformed as letters: no value could be applied.
        if (magnitude > kLimit) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> SettingsReader::readNumber() {
    if (!m_file.skipBlanks()) return 0;
    const std::optional<std::int32_t> value = parseWholeNumber(m_file.readToken(kMaxNumberChars));
    if (value) m_file.skipLine();
    return value;
}

std::string SettingsReader::readText() { return m_file.readRestOfLine(); }

bool SettingsReader::readMarker() {
    if (m_file.eof()) return false;
    const bool match = m_file.peek() == kSettingsMarker;
    // A line end is the first character of an empty line 6; it is not taken, so skipping the rest of
    // the line skips that line end alone.
    if (!m_file.atLineEnd()) m_file.get();
    m_file.skipLine();
    return match;
}

}  // namespace varda
