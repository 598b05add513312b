#pragma once
// ser2net, the serial server, on 127.0.0.1 in front of a serial device (the board's pseudo-terminal),
// as raw TCP or as Telnet with remote serial control. It runs in the foreground on a free port picked
// at run time, with its configuration, pid file and log in a temporary folder of its own; stop() and
// start() take it away and bring it back on the same port, and the destructor ends it and removes the
// folder.
#include <string>

#include <sys/types.h>

#include "tests/support/e2e/TerminalProcess.h"

namespace varda::e2e {

// A loopback port nobody listens on now: the system's pick for a socket bound to port 0 (0 when none).
int freePort();

class Ser2net {
public:
    enum class Mode { Raw, Rfc2217 };

    // The program, or empty when it is not installed.
    static std::string program();

    // `speed` is the server's own setting of the device, e.g. "115200n81"; an RFC 2217 client may
    // change it. Throws when the server cannot be started.
    Ser2net(const std::string& device, Mode mode, const std::string& speed = "115200n81");
    ~Ser2net();
    Ser2net(const Ser2net&) = delete;
    Ser2net& operator=(const Ser2net&) = delete;

    int port() const { return m_port; }
    // The address the terminal is given: socket://127.0.0.1:PORT or rfc2217://127.0.0.1:PORT.
    std::string address() const;
    // Starts the server and returns once it listens; false if it does not within 5 s.
    bool start();
    void stop();
    std::string log() const;

private:
    bool listening() const;

    WorkDir m_work{WorkDir::Files{}};  // the configuration, the pid file and the log
    const std::string m_dir = m_work.path();
    Mode m_mode;
    int m_port = 0;
    pid_t m_pid = -1;
};

}  // namespace varda::e2e
