/*
 * Turns a signal into a pause of the event loop: the signal handler only writes a byte to a pipe,
 * and a notifier in the window's thread reads it and sleeps.
 */
#include "window/StallHook.h"

#include <QObject>
#include <QSocketNotifier>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace varda {

#ifdef Q_OS_UNIX
namespace {

// Stays -1 until installed; a read end of 0 or more makes a second install return early.
int g_stallPipe[2] = {-1, -1};

extern "C" void requestStall(int) {
    const char one = 1;
    // Nothing to do when the pipe is full: a stall is on its way.
    [[maybe_unused]] const ssize_t written = ::write(g_stallPipe[1], &one, 1);
}

}  // namespace

void installStallHook(QObject& owner) {
    if (std::getenv("VARDA_DEBUG_STALL") == nullptr || g_stallPipe[0] >= 0) return;
    if (::pipe(g_stallPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_stallPipe[0], QSocketNotifier::Read, &owner);
    QObject::connect(notifier, &QSocketNotifier::activated, &owner, [] {
        char byte = 0;
        // Takes one byte per activation, so three waiting bytes give three separate 1 s holds.
        if (::read(g_stallPipe[0], &byte, 1) != 1) return;
        std::fputs("varda: the window's thread is held for 1 s\n", stderr);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    // Comes last, so the pipe and its reader exist before requestStall can run.
    std::signal(SIGUSR1, requestStall);
}
#else
void installStallHook(QObject&) {}
#endif

}  // namespace varda
