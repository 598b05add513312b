#pragma once
// Keys the transmitter with a serial port's RTS or DTR line (an interface with a transistor on it).
// The line is put into its unkeyed state right after the port opens, and the port is told not to
// drop its lines on close, so neither opening nor closing it keys an inverted interface.
#include <memory>

#include "audio/PttLine.h"

namespace varda::audio {

enum class SerialPttPin { Rts, Dtr };

class SerialPtt : public PttLine {
public:
    static std::unique_ptr<SerialPtt> open(const std::string& device, SerialPttPin pin, bool inverted, std::string& error);
    ~SerialPtt() override;
    SerialPtt(const SerialPtt&) = delete;
    SerialPtt& operator=(const SerialPtt&) = delete;

    bool set(bool keyed, std::string& error) override;
    std::string describe() const override;

private:
    SerialPtt(int fd, std::string device, SerialPttPin pin, bool inverted);

    int m_fd;
    std::string m_device;
    SerialPttPin m_pin;
    bool m_inverted;
};

}  // namespace varda::audio
