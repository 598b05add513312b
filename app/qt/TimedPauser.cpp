#include "app/qt/TimedPauser.h"

#include <chrono>
#include <thread>

#include "app/qt/CommPortDriver.h"

#ifndef _WIN32
#include <termios.h>
#endif

namespace varda {

void TimedPauser::shortPause() { pauseFor(100); }
void TimedPauser::longPause() { pauseFor(1000); }

void TimedPauser::pauseFor(long microseconds) {
#ifndef _WIN32
    // Count the pause from the moment the previous byte has left the port, not from when it was queued.
    if (const qintptr handle = m_port.nativeHandle(); handle >= 0) tcdrain(static_cast<int>(handle));
#endif
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

}  // namespace varda
