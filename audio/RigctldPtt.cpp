/*
 * Holds a TCP connection to rigctld and turns keying requests into command lines and reply lines.
 * set() and check() go through transact(), which connects if there is no socket, sends one command
 * and collects lines from readLine() until the status line. m_fd is -1 while disconnected, and
 * m_pending holds bytes received but not yet handed out as lines.
 */
#include "audio/RigctldPtt.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace varda::audio {

// Unkeying is part of opening: the caller gets an object only after rigctld has answered the unkey
// command with status 0.
std::unique_ptr<RigctldPtt> RigctldPtt::open(const std::string& host, int port, std::string& error) {
    std::unique_ptr<RigctldPtt> ptt(new RigctldPtt(host, port));
    if (!ptt->connect(error) || !ptt->set(false, error)) return nullptr;
    return ptt;
}

RigctldPtt::~RigctldPtt() {
    if (m_fd >= 0) {
        std::string ignored;
        set(false, ignored);
    }
    disconnect();
}

std::string RigctldPtt::describe() const { return "rigctld at " + m_host + ":" + std::to_string(m_port); }

bool RigctldPtt::connect(std::string& error) {
    disconnect();
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(m_host.c_str(), std::to_string(m_port).c_str(), &hints, &found);
    if (rc != 0) {
        error = "cannot find rigctld's host " + m_host + ": " + gai_strerror(rc);
        return false;
    }
    int lastErrno = 0;
    for (addrinfo* a = found; a && m_fd < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            m_fd = fd;
        } else {
            // Saved before close(), which may overwrite errno.
            lastErrno = errno;
            ::close(fd);
        }
    }
    freeaddrinfo(found);
    if (m_fd < 0) {
        error = "cannot reach rigctld at " + m_host + ":" + std::to_string(m_port) + ": " + std::strerror(lastErrno);
        return false;
    }
    return true;
}

void RigctldPtt::disconnect() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    // Half a reply from the old connection would otherwise be read as the start of the first reply
    // on the next one.
    m_pending.clear();
}

bool RigctldPtt::readLine(std::string& line, std::string& error) {
    // The deadline is fixed once per line, so bytes that trickle in don't extend it: if 300 ms are
    // gone after the first piece, the next poll waits at most 700.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMillis);
    for (;;) {
        const std::size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            line = m_pending.substr(0, end);
            // One recv may bring several lines; the rest stays here for the next call.
            m_pending.erase(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{m_fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            error = "rigctld did not answer within " + std::to_string(kTimeoutMillis) + " ms";
            return false;
        }
        char buffer[256];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            error = "rigctld closed the connection";
            return false;
        }
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
}

bool RigctldPtt::transact(const std::string& command, std::vector<std::string>& lines, int& status, std::string& error) {
    if (m_fd < 0 && !connect(error)) return false;
    const std::string text = "+" + command + "\n";
    if (::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
        error = "rigctld's connection is lost";
        disconnect();
        return false;
    }
    lines.clear();
    for (;;) {
        std::string line;
        if (!readLine(line, error)) {
            // A reply arriving after the timeout would be taken for the answer to the next
            // command, so the connection is dropped.
            disconnect();
            return false;
        }
        if (line.rfind("RPRT ", 0) == 0) {
            // True means only that an answer came: "RPRT -1" gives status -1, and the caller must
            // look at it.
            status = std::atoi(line.c_str() + 5);
            return true;
        }
        lines.push_back(line);
    }
}

bool RigctldPtt::set(bool keyed, std::string& error) {
    std::vector<std::string> lines;
    int status = 0;
    // One reconnect: rigctld may have been restarted since the last command.
    if (!transact(keyed ? "T 1" : "T 0", lines, status, error)) {
        // The failed call closed the socket, so the next one connects again. Sending the command
        // twice does no harm, since it names the state rather than toggling it.
        std::string first = error;
        if (!transact(keyed ? "T 1" : "T 0", lines, status, error)) {
            error = first + "; " + error;
            return false;
        }
    }
    if (status != 0) {
        error = "rigctld refused to " + std::string(keyed ? "key" : "unkey") + " the radio (RPRT " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

// Returns false even when setting the state again succeeds, so the caller still learns that
// something was wrong.
bool RigctldPtt::check(bool keyed, std::string& error) {
    std::vector<std::string> lines;
    int status = 0;
    if (!transact("t", lines, status, error) || status != 0) {
        if (error.empty()) error = "rigctld cannot read the PTT state (RPRT " + std::to_string(status) + ")";
        // Whatever the state, it is set again over a new connection.
        std::string again;
        if (!set(keyed, again)) error += "; " + again;
        return false;
    }
    // Starts as the expected state, so a reply without a PTT line counts as agreement.
    bool reported = keyed;
    for (const std::string& line : lines)
        if (line.rfind("PTT: ", 0) == 0) reported = std::atoi(line.c_str() + 5) != 0;
    if (reported != keyed) {
        error = std::string("rigctld reported the radio ") + (reported ? "keyed" : "unkeyed") + "; set again";
        set(keyed, error);
        return false;
    }
    return true;
}

}  // namespace varda::audio
