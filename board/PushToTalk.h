#pragma once
// How the board keys the transmitter.

namespace varda::board {

// The board calls setKeyed(true) when a transmission starts and setKeyed(false) when its last
// sample has been handed to the audio port.
class PushToTalk {
public:
    virtual ~PushToTalk() = default;
    virtual void setKeyed(bool keyed) = 0;
};

}  // namespace varda::board
