#pragma once
// A slow display on the loopback: listens as X display number `number()` on TCP and passes every
// connection on to a real display's TCP port, holding each chunk `delay` in each direction, as an X
// connection over a remote desktop or a forwarded session does. Runs on a thread of its own until the
// object goes.
#include <atomic>
#include <chrono>
#include <thread>

namespace varda::e2e {

class DelayRelay {
public:
    DelayRelay(int targetDisplay, std::chrono::milliseconds delay);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    // The display number clients use ("127.0.0.1:N"); -1 when no port was free.
    int number() const { return m_number; }

private:
    void run();

    int m_target;
    std::chrono::milliseconds m_delay;
    int m_listen = -1;
    int m_number = -1;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
};

}  // namespace varda::e2e
