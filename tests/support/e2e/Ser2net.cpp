/*
 * Puts a serial device on a loopback TCP port by running ser2net as a child process. The
 * constructor chooses the port, writes the configuration and calls start(), which forks and waits
 * until the port is listening. A positive m_pid means there is a child to reap, and start() and
 * stop() both go by it. Port and configuration outlive the child, so after stop() a new start()
 * serves the same address and appends to the same log.
 */
#include "tests/support/e2e/Ser2net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/e2e/TerminalProcess.h"

namespace varda::e2e {

// Binding to port 0 lets the kernel pick a free one, which getsockname() then reports. The port is
// not reserved after the return; 0 means that none was found.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

std::string Ser2net::program() {
    for (const char* path : {"/usr/sbin/ser2net", "/usr/bin/ser2net", "/usr/local/sbin/ser2net", "/usr/local/bin/ser2net"}) {
        if (::access(path, X_OK) == 0) return path;
    }
    return {};
}

Ser2net::Ser2net(const std::string& device, Mode mode, const std::string& speed) : m_mode(mode) {
    if (program().empty()) throw std::runtime_error("ser2net is not installed");
    m_port = freePort();
    // No delay before passing the board's bytes on (by default ser2net waits a few character times
    // to fill larger packets), and a new connection replaces an old one the server still holds.
    std::ofstream(m_dir + "/ser2net.yaml")
        << "connection: &board\n"
        << "  accepter: " << (mode == Mode::Rfc2217 ? "telnet(rfc2217),tcp," : "tcp,") << "127.0.0.1," << m_port << "\n"
        << "  connector: serialdev," << device << "," << speed << ",local\n"
        << "  options:\n"
        << "    chardelay: false\n"
        << "    kickolduser: true\n";
    if (!start()) {
        const std::string why = log();
        // A throwing constructor runs no destructor, so a child that is up but not listening in
        // time must be ended here.
        stop();
        throw std::runtime_error("ser2net did not start: " + why);
    }
}

Ser2net::~Ser2net() { stop(); }

std::string Ser2net::address() const {
    return (m_mode == Mode::Rfc2217 ? "rfc2217://127.0.0.1:" : "socket://127.0.0.1:") + std::to_string(m_port);
}

bool Ser2net::start() {
    if (m_pid > 0) return true;
    const std::string config = m_dir + "/ser2net.yaml", pidFile = m_dir + "/ser2net.pid", logFile = m_dir + "/ser2net.log";
    const std::string path = program();
    m_pid = ::fork();
    if (m_pid < 0) return false;
    if (m_pid == 0) {
        // In the foreground (-n), without UUCP lock files (-u), which need a system folder.
        if (!std::freopen(logFile.c_str(), "a", stdout) || !std::freopen(logFile.c_str(), "a", stderr)) _exit(127);
        ::execl(path.c_str(), path.c_str(), "-n", "-u", "-c", config.c_str(), "-P", pidFile.c_str(),
                static_cast<char*>(nullptr));
        // _exit() leaves alone the stdio buffers and exit handlers copied from the parent, which
        // exit() would run a second time.
        _exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        if (listening()) return true;
        // A child that has already ended is reaped at once; on a time-out m_pid is kept so that
        // stop() can still end it.
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void Ser2net::stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    // Up to 100 checks 20 ms apart give it about 2 s to end by itself; SIGKILL cannot be ignored,
    // so the last wait has no limit.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

bool Ser2net::listening() const {
    // Asking by connecting would make the server open the device; the system's table says it quietly.
    std::ifstream table("/proc/net/tcp");
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", static_cast<unsigned>(m_port));
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (local == wanted && state == "0A") return true;  // 0A: listening
    }
    return false;
}

std::string Ser2net::log() const {
    std::ifstream in(m_dir + "/ser2net.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace varda::e2e
