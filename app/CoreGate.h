#pragma once
// The one place where the link thread and the window's thread meet.
//
// The core's handlers are plain single-threaded code, so the gate lets one thread at a time into the
// core: the window's thread for every handler it runs (a click, a tick, taking the reads to show),
// the link thread for the polls of one read. Whoever holds the gate owns the command register, the
// transmit ring, the rest of the terminal state a handler may touch, and the queue of reads waiting
// for the window. The window's thread draws the reads it took outside the gate (Terminal::showReceived).
//
// The port's devices belong to the link thread, yet a window handler opens, closes and selects the
// port while it holds the gate. It hands such a request to the link thread and waits: the link thread
// runs it from its event loop, or, when it is itself waiting at the gate, from there. So a request
// never waits for the gate it is made under, and the link thread never waits for the window's thread
// except at the gate, which the window's thread holds only while a handler runs (never while a modal
// box is open, see release()).
#include <condition_variable>
#include <functional>
#include <mutex>

namespace varda {

class CoreGate {
public:
    // The window's thread; nested entries (an event delivered inside a handler) count, not lock.
    void enterWindow();
    void leaveWindow();
    // Lets the link thread in while the window's thread waits in a nested loop (a modal box); returns
    // the depth to give back to reenterWindow.
    int releaseWindow();
    void reenterWindow(int depth);
    bool windowInside() const { return m_windowDepth > 0; }

    // The link thread; while the gate is held elsewhere it runs the requests handed to it.
    void enterLink();
    void leaveLink();

    // From the window's thread: has the link thread run `request` and waits until it has. `wake` makes
    // the link thread's event loop call serveRequest(); the link thread may get there first from
    // enterLink().
    void runOnLink(const std::function<void()>& request, const std::function<void()>& wake);
    // From the link thread's event loop.
    void serveRequest();
    // How many requests the link thread has run: a read that waited at the gate while a request opened or
    // closed the port was read from a port that is no longer the one the window chose.
    unsigned long requestsServed() const;

    // Scoped entries.
    class Window {
    public:
        explicit Window(CoreGate* gate) : m_gate(gate) { if (m_gate) m_gate->enterWindow(); }
        ~Window() { if (m_gate) m_gate->leaveWindow(); }
        Window(const Window&) = delete;
        Window& operator=(const Window&) = delete;
    private:
        CoreGate* m_gate;
    };
    class Released {
    public:
        explicit Released(CoreGate* gate) : m_gate(gate), m_depth(gate ? gate->releaseWindow() : 0) {}
        ~Released() { if (m_gate) m_gate->reenterWindow(m_depth); }
        Released(const Released&) = delete;
        Released& operator=(const Released&) = delete;
    private:
        CoreGate* m_gate;
        int m_depth;
    };
    class Link {
    public:
        explicit Link(CoreGate& gate) : m_gate(gate) { m_gate.enterLink(); }
        ~Link() { m_gate.leaveLink(); }
        Link(const Link&) = delete;
        Link& operator=(const Link&) = delete;
    private:
        CoreGate& m_gate;
    };

private:
    bool serveLocked(std::unique_lock<std::mutex>& lock);

    std::mutex m_core;  // held by whoever is inside the core
    mutable std::mutex m_mutex;  // guards the fields below
    std::condition_variable m_changed;
    const std::function<void()>* m_request = nullptr;
    unsigned long m_served = 0;
    int m_windowDepth = 0;  // the window's thread's own count; no other thread reads it
};

}  // namespace varda
