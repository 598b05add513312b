#include "port/TimedPauser.h"

#include <chrono>
#include <thread>

#include "port/CommPortDriver.h"

namespace varda {

void TimedPauser::shortPause() { pauseFor(100); }
void TimedPauser::longPause() { pauseFor(1000); }

void TimedPauser::pauseFor(long microseconds) {
    // Count the pause from the moment the previous byte has left the port, not from when it was queued.
    m_port.waitUntilSent();
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

}  // namespace varda
