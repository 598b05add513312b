/*
 * Copies bytes between X clients and the target display over loopback TCP, writing each chunk only
 * when its delay has passed. The constructor claims a port and starts one thread, whose poll loop
 * accepts clients, opens a matching socket to the display, and queues and releases chunks for both
 * directions. The connections are local to that thread, so they need no lock. The destructor wakes
 * the loop through a pipe and joins it before closing the descriptors the loop polls.
 */
#include "tests/support/e2e/DelayRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace varda::e2e {

namespace {

using Clock = std::chrono::steady_clock;
// An X display N listens on TCP port 6000 + N, so display 40 is port 6040.
constexpr int kX11Port = 6000;

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Without this, small X messages could wait in the kernel for an acknowledgement and add to the
// set delay.
void noDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// One direction of one connection: chunks read, each released once its delay has passed.
struct Direction {
    int from = -1;
    int to = -1;
    // In order of release time, since every chunk gets the same delay on a steady clock, so
    // looking at the front is enough.
    std::deque<std::pair<Clock::time_point, std::vector<char>>> held;
    bool closed = false;
};

// Both directions use the same two sockets with the ends swapped, so closing each direction's
// source closes both sockets once.
struct Connection {
    Direction up;    // client to display
    Direction down;  // display to client
};

}  // namespace

DelayRelay::DelayRelay(int targetDisplay, std::chrono::milliseconds delay) : m_target(targetDisplay), m_delay(delay) {
    if (pipe(m_stop) != 0) return;
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // A display number of its own, clear of the ones Xvfb hands out from the bottom.
    for (int n = 40; n < 100 && m_number < 0; ++n) {
        const sockaddr_in address = loopback(kX11Port + n);
        if (bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) m_number = n;
    }
    if (m_number < 0 || listen(m_listen, 8) != 0) {
        m_number = -1;
        return;
    }
    // Started last, because run() uses the pipe and the listening socket; a failed set-up leaves
    // no thread to join.
    m_thread = std::thread([this] { run(); });
}

DelayRelay::~DelayRelay() {
    if (m_thread.joinable()) {
        const char stop = 1;
        if (write(m_stop[1], &stop, 1) != 1) {
        }
        m_thread.join();
    }
    for (int fd : {m_listen, m_stop[0], m_stop[1]}) {
        if (fd >= 0) ::close(fd);
    }
}

void DelayRelay::run() {
    std::vector<std::unique_ptr<Connection>> connections;
    for (;;) {
        std::vector<pollfd> fds{{m_stop[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        // readers[i] belongs to fds[i + 2], after the stop pipe and the listener. The pointers
        // stay valid when a connection is added below, as each Connection has its own heap
        // allocation.
        std::vector<Direction*> readers;
        Clock::time_point due = Clock::time_point::max();
        for (auto& c : connections) {
            for (Direction* d : {&c->up, &c->down}) {
                if (!d->closed) {
                    fds.push_back({d->from, POLLIN, 0});
                    readers.push_back(d);
                }
                if (!d->held.empty()) due = std::min(due, d->held.front().first);
            }
        }
        int timeout = -1;
        if (due != Clock::time_point::max()) {
            // The cast drops the fraction, so one is added: with 2.7 ms left poll waits 3, not 2,
            // and does not wake early and spin. An overdue chunk gives 0.
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count() + 1;
            timeout = static_cast<int>(std::max<long long>(0, wait));
        }
        if (poll(fds.data(), fds.size(), timeout) < 0) continue;
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) {
            const int client = accept(m_listen, nullptr, nullptr);
            const int display = socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in address = loopback(kX11Port + m_target);
            if (client >= 0 && display >= 0 &&
                connect(display, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                noDelay(client);
                noDelay(display);
                auto c = std::make_unique<Connection>();
                c->up.from = client;
                c->up.to = display;
                c->down.from = display;
                c->down.to = client;
                connections.push_back(std::move(c));
            } else {
                if (client >= 0) ::close(client);
                if (display >= 0) ::close(display);
            }
        }
        for (std::size_t i = 0; i < readers.size(); ++i) {
            if (!(fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            std::vector<char> chunk(65536);
            const ssize_t n = read(readers[i]->from, chunk.data(), chunk.size());
            if (n <= 0) {
                readers[i]->closed = true;
                continue;
            }
            chunk.resize(static_cast<std::size_t>(n));
            readers[i]->held.emplace_back(Clock::now() + m_delay, std::move(chunk));
        }
        const auto now = Clock::now();
        for (auto& c : connections) {
            for (Direction* d : {&c->up, &c->down}) {
                while (!d->held.empty() && d->held.front().first <= now) {
                    const std::vector<char>& chunk = d->held.front().second;
                    std::size_t sent = 0;
                    while (sent < chunk.size()) {
                        const ssize_t n = write(d->to, chunk.data() + sent, chunk.size() - sent);
                        if (n <= 0) break;
                        sent += static_cast<std::size_t>(n);
                    }
                    d->held.pop_front();
                }
                // Passes the end of the stream on only after the last held chunk, and leaves the
                // other direction open for replies.
                if (d->closed && d->held.empty() && d->to >= 0) shutdown(d->to, SHUT_WR);
            }
        }
    }
    for (auto& c : connections) {
        ::close(c->up.from);
        ::close(c->down.from);
    }
}

}  // namespace varda::e2e
