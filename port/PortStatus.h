#pragma once
// Where the port of the selected COM entry stands, and, when it is closed by a failure, why and what
// the operator can do about it. Panel 8 keeps the terminal's own words ("DSP not connected"); this is
// the longer story, shown in the panel's tool tip, in the device dialog, on standard error and, for
// every case at once, in the --help text.
#include <QString>

namespace varda {

enum class PortProblem {
    None,
    NoSuchDevice,      // the path does not exist
    PermissionDenied,  // the device belongs to a group the user is not (yet) in
    Busy,              // another program holds the device
    Vanished,          // the open device went away
    BadAddress,        // a network address that does not read as socket://HOST:PORT or rfc2217://HOST:PORT
    HostNotFound,
    Refused,           // nothing listens on that port
    NoAnswer,          // no connection within the time-out
    ConnectionLost,    // the server closed the connection, or the network went away
    Other,             // anything else, in the system's words
};

struct PortStatus {
    enum class State { Closed, Connecting, Open };
    State state = State::Closed;
    PortProblem problem = PortProblem::None;  // why it closed; None while open or closed on purpose
    QString device;                           // a path, or a network address
    QString group;                            // PermissionDenied: the group that owns the device
    bool groupPending = false;                // PermissionDenied: joined, but not in this session yet
    QString detail;                           // Other: the system's words; Open: what the server set

    bool operator==(const PortStatus&) const = default;
};

// One to three sentences: what happened and what to do. Empty for a port closed on purpose.
QString portAdvice(const PortStatus& status);
// Every problem with its advice, for the --help text.
QString portProblemsHelp();

}  // namespace varda
