#pragma once
// The received-text log: what the received text window shows, also written to a plain-text file per UTC
// day, one line per line of the window, each stamped with the UTC time its first character arrived:
//
//   2026-12-16 14:03:07Z  CQ CQ de Q9HD Q9HD pse k
//
// Backspaces act on the line held in memory; a line is written when it ends (carriage return), so a
// crash loses at most the line being received. Empty lines are not written. Text echoed while
// transmitting is in the window, so it is in the log too.
//
// Markers are lines of their own, stamped like text:
//   -- TX 1000 Hz BPSK31 --   the board reports that it transmits (its status frames are the truth of
//                             what goes out, up to one status period after the TX click)
//   -- RX --                  the board reports that it receives again
//   -- 1012 Hz BPSK31 --      text arrives at another frequency or in another mode than the one last
//                             written ("-- TX ..." while on air)
// A frequency marker is written with the first character after the change, at the frequency of that
// moment: tuning about between stations writes nothing, and the marker names the frequency the text
// came in at. It counts as a change when the mode differs, when the frequency differs after the
// operator has tuned (a set-frequency or step command went to the board), or when it has moved more
// than one symbol rate (31 Hz at PSK31) without that: the AFC follows a drifting signal by a few hertz
// and reaches about one symbol rate, which would otherwise start a new line again and again.
//
// A file that cannot be written (a full disk, a folder without permission) stops the log with one
// message; the terminal runs on, and switching the log on again retries.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ground/Clock.h"
#include "ground/Form.h"
#include "ground/LogSink.h"
#include "ground/TerminalState.h"
#include "ground/TerminalWatcher.h"

namespace varda {

class ReceivedTextLog final : public TerminalWatcher {
public:
    ReceivedTextLog(const TerminalState& state, Form& form, Clock& clock, LogSink& sink)
        : m_state(state), m_form(form), m_clock(clock), m_sink(sink) {}
    ~ReceivedTextLog() override;
    ReceivedTextLog(const ReceivedTextLog&) = delete;
    ReceivedTextLog& operator=(const ReceivedTextLog&) = delete;

    // Starts writing with the next character; the window's current line so far is not in the log.
    void start();
    // Writes the line held so far, then stops.
    void stop();
    bool running() const { return m_running; }
    // Called when a write failed and the log stopped itself.
    void onFailure(std::function<void()> handler) { m_onFailure = std::move(handler); }

    // The file of a UTC day ("log-2026-12-16.txt") and the stamp that begins each line.
    static std::string fileName(std::int64_t utcSeconds);
    static std::string stamp(std::int64_t utcSeconds);

    void textShown(TextChange change) override;
    void statusApplied(std::uint8_t flags) override;
    void tuningSent() override { m_tuned = true; }

private:
    struct Tuning {
        std::int32_t frequency = 0;
        std::string mode;
    };

    Tuning current() const;
    bool tuningChanged() const;
    void writeTuningMarker();
    void endLine();
    void write(std::int64_t time, const std::string& text);

    const TerminalState& m_state;
    Form& m_form;
    Clock& m_clock;
    LogSink& m_sink;
    std::function<void()> m_onFailure;
    bool m_running = false;

    std::string m_line;  // Windows-1252 bytes of the line being received
    std::int64_t m_lineStart = 0;
    bool m_lineOpen = false;

    bool m_haveStatus = false;
    bool m_onAir = false;
    bool m_qpsk = false;
    std::optional<Tuning> m_written;  // the frequency and mode last written
    bool m_tuned = false;
};

}  // namespace varda
