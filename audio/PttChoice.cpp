/*
 * Parses the push-to-talk option into a PttChoice and opens the matching line. parse() checks only
 * the form of the text; whether the device or host can be used shows in open().
 */
#include "audio/PttChoice.h"

#include <charconv>

#include "audio/RigctldPtt.h"

namespace varda::audio {

std::optional<PttChoice> PttChoice::parse(const std::string& text) {
    PttChoice choice;
    if (text == "none") return choice;
    const std::size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    const std::string rest = colon == std::string::npos ? std::string{} : text.substr(colon + 1);
    if (kind == "rts" || kind == "dtr") {
        choice.kind = Kind::Serial;
        choice.pin = kind == "rts" ? SerialPttPin::Rts : SerialPttPin::Dtr;
        choice.device = rest;
        const std::string suffix = ",inverted";
        // "rts:/dev/ttyS0,inverted" gives the device "/dev/ttyS0" with inverted set. The suffix
        // goes before the empty test, so "rts:,inverted" is rejected.
        if (choice.device.ends_with(suffix)) {
            choice.inverted = true;
            choice.device.resize(choice.device.size() - suffix.size());
        }
        if (choice.device.empty()) return std::nullopt;
        return choice;
    }
    if (kind == "rigctld") {
        choice.kind = Kind::Rigctld;
        choice.device = "localhost";
        if (rest.empty()) return choice;
        // Without a colon the rest is all host and the port keeps its default.
        const std::size_t portColon = rest.rfind(':');
        if (portColon == std::string::npos) {
            choice.device = rest;
            return choice;
        }
        choice.device = rest.substr(0, portColon);
        const std::string port = rest.substr(portColon + 1);
        // The number must fill the whole text after the colon: "host:4532x" stops early and
        // "host:" has no digits, so both are rejected.
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), choice.port);
        if (ec != std::errc() || end != port.data() + port.size() || choice.port <= 0 || choice.port > 65535 ||
            choice.device.empty())
            return std::nullopt;
        return choice;
    }
    return std::nullopt;
}

std::unique_ptr<PttLine> PttChoice::open(std::string& error) const {
    switch (kind) {
    case Kind::None:
        return std::make_unique<VoxPtt>();
    case Kind::Serial:
        return SerialPtt::open(device, pin, inverted, error);
    case Kind::Rigctld:
        return RigctldPtt::open(device, port, error);
    }
    return nullptr;
}

}  // namespace varda::audio
