#pragma once
// The real pauses before payload bytes: short 100 us, long 1 ms, each counted from the moment the
// previous byte has left the port (the adapter drains the port where the platform can), and slept
// rather than spun.
#include "ground/Pauser.h"

namespace varda {

class CommPortDriver;

class TimedPauser final : public Pauser {
public:
    explicit TimedPauser(CommPortDriver& port) : m_port(port) {}
    void shortPause() override;
    void longPause() override;

private:
    void pauseFor(long microseconds);
    CommPortDriver& m_port;
};

}  // namespace varda
