#pragma once
// The radio's audio as the board sees it: blocks of kBlockSamples (80 = 10 ms) at
// modem::kSampleRate, receive audio in, transmit audio out. Any other rate is converted inside the
// implementation. The simulated band is one implementation, a recording played back another, a
// sound card a third.
#include <cstddef>
#include <span>
#include <string>

#include "modem/PskModulator.h"

namespace varda::board {

inline constexpr std::size_t kBlockSamples = 80;

// An over the board has sent, as the board took it from the terminal: what a port that plays the
// stations on the air hears in the transmit audio.
struct SentOver {
    std::string text;
    std::string callsign;  // the uploaded callsign, may be empty
    double frequency = 1000.0;
    modem::PskMode mode = modem::PskMode::Bpsk;
    double rateScale = 1.0;
};

class AudioPort {
public:
    virtual ~AudioPort() = default;
    // Microseconds until the next receive block can be taken (0: now); negative when the source has
    // ended or the device is lost (error() says why).
    virtual long long microsUntilReady() = 0;
    // Takes the next block of receive audio into rx and hands over the transmit audio of the same
    // block (zeros when the transmitter is not keyed). Same sizes.
    virtual void exchange(std::span<const float> tx, std::span<float> rx) = 0;
    virtual std::string error() const { return {}; }
    // A descriptor that turns readable when microsUntilReady() may have come down to 0 sooner than it
    // said (a sound card's capture arriving by the card's clock, or the device failing); -1 when the
    // time it says is to be trusted. A loop waiting on it reads what is there before asking again.
    virtual int readyFd() const { return -1; }

    // For a port whose air has other stations on it (a sound card has no use for these): the audio
    // frequency the receiver listens on, before each block, and each over when its last character
    // has been modulated (before the push-to-talk lets go).
    virtual void listeningAt(double /*hz*/) {}
    virtual void overSent(const SentOver& /*over*/) {}
};

}  // namespace varda::board
