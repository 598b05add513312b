/*
 * Turns text and status events into stamped lines, building each line in memory and appending it
 * to a day's file through the sink. Characters first pass the tuning check, which may put a marker
 * ahead of them. Every write goes through write(), which switches the log off on failure, so
 * m_running can change in the middle of an event.
 */
#include "display/ReceivedTextLog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "ground/Context.h"
#include "ground/LineNames.h"

namespace varda {

namespace {

// The field types match the printf conversions in fileName and stamp.
struct CivilTime {
    int year;
    unsigned month, day;
    long hour, minute, second;
};

CivilTime civil(std::int64_t utcSeconds) {
    using namespace std::chrono;
    const sys_seconds t{seconds{utcSeconds}};
    // Rounding down, not towards zero, keeps times before 1970 on the right day: -1 gives
    // 1969-12-31 23:59:59.
    const sys_days day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss time{t - day};
    return {int(date.year()), unsigned(date.month()), unsigned(date.day()), static_cast<long>(time.hours().count()),
            static_cast<long>(time.minutes().count()), static_cast<long>(time.seconds().count())};
}

// BPSK or QPSK as the board reports it, then the symbol rate's number as the mode menu names it.
std::string modeName(bool qpsk, double rateScale) {
    std::string name = qpsk ? "QPSK" : "BPSK";
    for (const SymbolRate& rate : kSymbolRates) {
        // An exact match is needed; a scale outside the table leaves the name without a number.
        if (rate.rateScale != rateScale) continue;
        for (const char c : findRateNames(rate.code)->modeName) {
            if (c >= '0' && c <= '9') name.push_back(c);
        }
    }
    return name;
}

}  // namespace

ReceivedTextLog::~ReceivedTextLog() {
    // This can reach the sink, the form and the failure handler, so they must outlive the log.
    if (m_running) endLine();
}

std::string ReceivedTextLog::fileName(std::int64_t utcSeconds) {
    const CivilTime t = civil(utcSeconds);
    char name[32];
    std::snprintf(name, sizeof name, "log-%04d-%02u-%02u.txt", t.year, t.month, t.day);
    return name;
}

std::string ReceivedTextLog::stamp(std::int64_t utcSeconds) {
    const CivilTime t = civil(utcSeconds);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ldZ  ", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

void ReceivedTextLog::start() {
    m_running = true;
    m_line.clear();
    m_lineOpen = false;
    // The first text says where it was received.
    m_written.reset();
}

void ReceivedTextLog::stop() {
    // The line must go out first, because write() does nothing once m_running is false.
    if (m_running) endLine();
    m_running = false;
}

ReceivedTextLog::Tuning ReceivedTextLog::current() const {
    return {m_state.roundedTunedFreq, modeName(m_qpsk, m_state.rateScale)};
}

bool ReceivedTextLog::tuningChanged() const {
    if (!m_haveStatus) return false;  // nothing known to write
    if (!m_written) return true;
    const Tuning now = current();
    if (now.mode != m_written->mode) return true;
    // Measured from the last marker, not the last character, so slow drift adds up: at PSK31, 1000
    // to 1020 Hz writes nothing, but going on to 1040 Hz does.
    const std::int32_t moved = std::abs(now.frequency - m_written->frequency);
    const double reach = kBaseBaud * (m_state.rateScale > 0 ? m_state.rateScale : 1.0);
    return (m_tuned && moved != 0) || moved > reach;
}

void ReceivedTextLog::writeTuningMarker() {
    // Text received before the change keeps its own line and stamp, ahead of the marker.
    endLine();
    const Tuning now = current();
    write(m_clock.utcSeconds(),
          std::string("-- ") + (m_onAir ? "TX " : "") + std::to_string(now.frequency) + " Hz " + now.mode + " --");
    m_written = now;
    m_tuned = false;
}

void ReceivedTextLog::textShown(TextChange change) {
    if (!m_running) return;
    switch (change.kind) {
    case TextChange::Append:
        if (tuningChanged()) writeTuningMarker();
        if (!m_running) return;  // the marker could not be written
        // The flag, not an empty m_line, decides this: a line erased by backspaces keeps its first
        // stamp.
        if (!m_lineOpen) {
            m_lineStart = m_clock.utcSeconds();
            m_lineOpen = true;
        }
        m_line.push_back(static_cast<char>(change.byte));
        break;
    case TextChange::Backspace:
        if (!m_line.empty()) m_line.pop_back();
        break;
    case TextChange::NewLine:
        endLine();
        break;
    case TextChange::None:
        break;
    }
}

void ReceivedTextLog::statusApplied(std::uint8_t flags) {
    const bool wasOnAir = m_onAir;
    const bool known = m_haveStatus;
    // Status is recorded even while the log is stopped, so a later start() can write a marker at
    // once.
    m_haveStatus = true;
    m_onAir = m_state.onAir;
    m_qpsk = (flags & kStatusQpsk) != 0;
    // The first frame only sets the baseline, as there is no earlier state to compare with.
    if (!m_running || !known || m_onAir == wasOnAir) return;
    if (m_onAir) {
        writeTuningMarker();
    } else {
        endLine();
        write(m_clock.utcSeconds(), "-- RX --");
    }
}

void ReceivedTextLog::endLine() {
    // Filed under its starting time, so a line begun just before midnight UTC stays in that day's
    // file.
    if (!m_line.empty()) write(m_lineStart, m_line);
    m_line.clear();
    m_lineOpen = false;
}

void ReceivedTextLog::write(std::int64_t time, const std::string& text) {
    if (!m_running) return;
    if (m_sink.appendLine(fileName(time), stamp(time) + text)) return;
    // Cleared before the message and the handler, so events arriving during either are not logged.
    m_running = false;
    // The text argument may be m_line itself and must not be read after this.
    m_line.clear();
    m_lineOpen = false;
    m_form.showError(kApplicationTitle, "The received-text log stops: " + m_sink.error() +
                                            ". The terminal goes on without it; switch it on again to retry.");
    if (m_onFailure) m_onFailure();
}

}  // namespace varda
