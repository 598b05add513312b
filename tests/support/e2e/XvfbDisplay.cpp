/*
 * Starts the X server as a child and learns its display number through a pipe whose write end the
 * child inherits. An empty name means failure, whether the pipe, the fork, the exec or the
 * start-up went wrong.
 */
#include "tests/support/e2e/XvfbDisplay.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace varda::e2e {

XvfbDisplay::XvfbDisplay(bool tcp) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
        ::close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        // Quiet: the server's start-up chatter would mix with the benchmark's table.
        if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
        if (tcp) {
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-listen", "tcp", "-ac",
                   static_cast<char*>(nullptr));
        } else {
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    ::close(pipeFds[1]);
    if (m_pid < 0) {
        ::close(pipeFds[0]);
        return;
    }
    // The server writes its display number once it accepts clients.
    std::string number;
    pollfd p{pipeFds[0], POLLIN, 0};
    // The 10 s limit applies to each byte. If the child dies, the pipe closes and read returns 0,
    // ending the wait early. "99" and a newline become ":99".
    while (::poll(&p, 1, 10000) > 0) {
        char c = 0;
        if (::read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
        number.push_back(c);
    }
    ::close(pipeFds[0]);
    if (!number.empty()) m_name = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
    // Signalling pid -1 would reach every process the user may signal.
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

}  // namespace varda::e2e
