#pragma once
// Keys the transmitter. The board calls setKeyed(true) when a transmission starts and setKeyed(false)
// when its last sample has been handed to the audio port.

namespace varda::board {

class PushToTalk {
public:
    virtual ~PushToTalk() = default;
    virtual void setKeyed(bool keyed) = 0;
};

}  // namespace varda::board
