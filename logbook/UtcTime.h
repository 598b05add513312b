#pragma once
// UTC times as ADIF writes them: dates YYYYMMDD, times HHMMSS (HHMM read too).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varda::utc {

std::string date(std::int64_t seconds);       // "20261216"
std::string timeOfDay(std::int64_t seconds);  // "182300"
// Seconds since the epoch from an ADIF date and time; nothing when either is malformed.
std::optional<std::int64_t> parse(std::string_view date, std::string_view time);

}  // namespace varda::utc
