#pragma once
// The switch that keys the transmitter: a serial control line, the rig control daemon, or nothing
// (VOX keys on the audio itself). KeyingControl decides when; a PttLine only does it.
#include <string>

namespace varda::audio {

class PttLine {
public:
    virtual ~PttLine() = default;
    // Keys or unkeys; false with `error` set when the transmitter may not have followed.
    virtual bool set(bool keyed, std::string& error) = 0;
    // Checks that the transmitter is in the state last set, and puts it there again when it is not;
    // false with `error` set when that cannot be done or known.
    virtual bool check(bool keyed, std::string& error) {
        (void)keyed;
        (void)error;
        return true;
    }
    virtual std::string describe() const = 0;
};

// VOX: the radio keys itself on the transmit audio.
class VoxPtt : public PttLine {
public:
    bool set(bool, std::string&) override { return true; }
    std::string describe() const override { return "none (VOX)"; }
};

}  // namespace varda::audio
