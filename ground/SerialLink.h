#pragma once
// The serial line to the board as the core sees it: one byte out per call, and the port that is
// selected, opened and closed by number. The receive side comes in as events on the Terminal.
#include <cstdint>

namespace varda {

class SerialLink {
public:
    virtual ~SerialLink() = default;
    // Writes one byte and returns once it has been written (or the port gave up); does nothing while
    // the port is closed. The board needs nothing from the result.
    virtual void send(std::uint8_t byte) = 0;
    // Chooses port 1..4 for the next open.
    virtual void selectPort(int portNumber) = 0;
    // Opens the selected port at 115200 8N1; true on success. Opening an open port changes nothing.
    virtual bool open() = 0;
    // Releases the port; closing a closed port does nothing.
    virtual void close() = 0;
};

}  // namespace varda
