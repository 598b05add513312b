/*
 * Two locks share the work: m_core is held for a whole stay in the core, m_mutex only around the
 * request slot and the wake-ups. The link thread sleeps on m_changed instead of blocking on
 * m_core, so a request can wake it as well as an unlock.
 */
#include "app/CoreGate.h"

namespace varda {

void CoreGate::enterWindow() {
    if (m_windowDepth++ == 0) m_core.lock();
}

void CoreGate::leaveWindow() {
    if (--m_windowDepth > 0) return;
    m_core.unlock();
    // The link thread may be waiting at the gate; the lock orders this wake-up after its look.
    { std::lock_guard<std::mutex> guard(m_mutex); }
    m_changed.notify_all();
}

int CoreGate::releaseWindow() {
    const int depth = m_windowDepth;
    if (depth == 0) return 0;
    // Collapses nested entries so that leaveWindow reaches zero and unlocks: depth 3 becomes 1,
    // then 0, and 3 is returned.
    m_windowDepth = 1;
    leaveWindow();
    return depth;
}

void CoreGate::reenterWindow(int depth) {
    if (depth == 0) return;
    enterWindow();
    m_windowDepth = depth;
}

bool CoreGate::serveLocked(std::unique_lock<std::mutex>& lock) {
    if (!m_request) return false;
    const std::function<void()>* request = m_request;
    // The request runs without m_mutex. The slot is cleared only afterwards, because runOnLink
    // returns once it is null and the function belongs to its caller.
    lock.unlock();
    (*request)();
    lock.lock();
    m_request = nullptr;
    ++m_served;
    m_changed.notify_all();
    return true;
}

void CoreGate::enterLink() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_core.try_lock()) {
        if (!serveLocked(lock)) m_changed.wait(lock);
    }
}

void CoreGate::leaveLink() {
    m_core.unlock();
    { std::lock_guard<std::mutex> guard(m_mutex); }
    m_changed.notify_all();
}

void CoreGate::runOnLink(const std::function<void()>& request, const std::function<void()>& wake) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_request = &request;
    m_changed.notify_all();
    lock.unlock();
    wake();
    lock.lock();
    m_changed.wait(lock, [this] { return m_request == nullptr; });
}

void CoreGate::serveRequest() {
    std::unique_lock<std::mutex> lock(m_mutex);
    serveLocked(lock);
}

unsigned long CoreGate::requestsServed() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_served;
}

}  // namespace varda
