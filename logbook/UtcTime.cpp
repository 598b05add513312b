/*
 * Converts between epoch seconds and date and time text through std::chrono's calendar types.
 * Formatting splits the seconds into a day and a remainder with one floored division, so the two
 * texts agree before 1970 too; parsing checks every field before combining them.
 */
#include "logbook/UtcTime.h"

#include <chrono>
#include <cstdio>

namespace varda::utc {

namespace {

using namespace std::chrono;

// Built-in division truncates toward zero, so one is taken off when a remainder is left and the
// signs differ: -1 over 86400 gives day -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Does no bounds check: the caller ensures that at + count lies within the text.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string date(std::int64_t seconds) {
    const year_month_day ymd{sys_days{days{floorDiv(seconds, 86400)}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return text;
}

std::string timeOfDay(std::int64_t seconds) {
    // For -1 this is -1 + 86400 = 86399, written as 235959.
    const std::int64_t s = seconds - floorDiv(seconds, 86400) * 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
    return text;
}

std::optional<std::int64_t> parse(std::string_view dateText, std::string_view timeText) {
    if (dateText.size() != 8 || (timeText.size() != 4 && timeText.size() != 6)) return std::nullopt;
    const auto y = digits(dateText, 0, 4);
    const auto m = digits(dateText, 4, 2);
    const auto d = digits(dateText, 6, 2);
    const auto hh = digits(timeText, 0, 2);
    const auto mm = digits(timeText, 2, 2);
    const auto ss = timeText.size() == 6 ? digits(timeText, 4, 2) : std::optional<int>(0);
    if (!y || !m || !d || !hh || !mm || !ss || *hh > 23 || *mm > 59 || *ss > 59) return std::nullopt;
    const year_month_day ymd{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
    // Refuses days the calendar lacks, such as 20250229.
    if (!ymd.ok()) return std::nullopt;
    return sys_days{ymd}.time_since_epoch().count() * std::int64_t{86400} + *hh * 3600 + *mm * 60 + *ss;
}

}  // namespace varda::utc
