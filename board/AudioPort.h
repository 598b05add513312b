#pragma once
// Where the board meets its audio: the simulated band, or a sound card.
#include <span>
#include <string>

namespace varda::board {

// Blocks of kBlockSamples (80 = 10 ms) at modem::kSampleRate; other rates converted inside.
class AudioPort {
public:
    virtual ~AudioPort() = default;
    // Microseconds until the next receive block can be taken (0: now); negative when the source
    // has ended or the device is lost (error() says why).
    virtual long long microsUntilReady() = 0;
    // Takes the next block of receive audio into rx and hands over the transmit audio of the same
    // block (zeros when not keyed). Same sizes.
    virtual void exchange(std::span<const float> tx, std::span<float> rx) = 0;
    virtual std::string error() const { return {}; }
};

}  // namespace varda::board
