#pragma once
// How a board program is asked to stop: SIGINT, SIGTERM and SIGHUP set one flag that its real-time
// loop looks at between blocks (so it leaves through its normal way out, releasing what it holds);
// SIGPIPE is ignored, so a line whose other end went away is an error the loop sees, not an end.
#include <csignal>

namespace varda::host {

// The flag the signals set; a program may set it itself to stop the loop the same way.
volatile std::sig_atomic_t& stopFlag();
// Installs the handlers for the flag.
void stopOnSignals();

}  // namespace varda::host
