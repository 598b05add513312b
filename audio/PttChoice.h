#pragma once
// The operator's choice of push-to-talk, as --ptt takes it:
//   none                     VOX: the radio keys on the audio
//   rts:DEVICE[,inverted]    RTS of a serial port (inverted: low keys)
//   dtr:DEVICE[,inverted]    DTR of a serial port
//   rigctld[:HOST[:PORT]]    hamlib's rig control daemon (default localhost:4532)
#include <memory>
#include <optional>
#include <string>

#include "audio/PttLine.h"
#include "audio/SerialPtt.h"

namespace varda::audio {

struct PttChoice {
    enum class Kind { None, Serial, Rigctld } kind = Kind::None;
    SerialPttPin pin = SerialPttPin::Rts;
    bool inverted = false;
    std::string device;  // serial device, or rigctld's host
    int port = 4532;

    static std::optional<PttChoice> parse(const std::string& text);
    // Opens the line, unkeyed; nullptr with `error` set when it cannot be opened.
    std::unique_ptr<PttLine> open(std::string& error) const;
};

}  // namespace varda::audio
