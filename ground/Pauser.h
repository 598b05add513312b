#pragma once
// The two pauses the board needs before payload bytes. Only their ratio (one to ten) and their place
// before a byte matter to the board; the real ones are timed from the moment the previous byte has left
// the port, never counted in CPU loops.

namespace varda {

class Pauser {
public:
    virtual ~Pauser() = default;
    virtual void shortPause() = 0;  // 100 microseconds
    virtual void longPause() = 0;   // 1 millisecond
};

}  // namespace varda
