/*
 * Turns termination signals into a flag that is polled.
 */
#include "host/StopSignals.h"

#include <signal.h>

namespace varda::host {

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

volatile std::sig_atomic_t& stopFlag() { return g_stop; }

void stopOnSignals() {
    // Zeroed flags leave out SA_RESTART, so a signal can make a blocking call return early with
    // EINTR.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace varda::host
