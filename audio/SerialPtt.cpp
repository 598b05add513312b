/*
 * Drives one modem control line of a serial port through ioctl calls on a descriptor held from
 * open() to destruction. set() maps the keyed state to a raised or lowered line, and both open()
 * and the destructor use it to unkey.
 */
#include "audio/SerialPtt.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varda::audio {

std::unique_ptr<SerialPtt> SerialPtt::open(const std::string& device, SerialPttPin pin, bool inverted,
                                           std::string& error) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the PTT port " + device + ": " + std::strerror(errno);
        return nullptr;
    }
    // The object owns fd from here, so the early return below also closes it through the
    // destructor.
    std::unique_ptr<SerialPtt> ptt(new SerialPtt(fd, device, pin, inverted));
    // The kernel raises RTS and DTR on open; the unkeyed state goes on at once, before anything else.
    if (!ptt->set(false, error)) return nullptr;
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        tio.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
        tcsetattr(fd, TCSANOW, &tio);
    }
    return ptt;
}

SerialPtt::SerialPtt(int fd, std::string device, SerialPttPin pin, bool inverted)
    : m_fd(fd), m_device(std::move(device)), m_pin(pin), m_inverted(inverted) {}

SerialPtt::~SerialPtt() {
    std::string ignored;
    set(false, ignored);
    ::close(m_fd);
}

bool SerialPtt::set(bool keyed, std::string& error) {
    int bits = m_pin == SerialPttPin::Rts ? TIOCM_RTS : TIOCM_DTR;
    // Inversion swaps the levels: unkeyed on an inverted interface is false != true, so the line
    // is raised.
    const bool raise = keyed != m_inverted;
    // These requests change only the bits given, so the other control line keeps its state.
    if (ioctl(m_fd, raise ? TIOCMBIS : TIOCMBIC, &bits) < 0) {
        error = "cannot set " + std::string(m_pin == SerialPttPin::Rts ? "RTS" : "DTR") + " on " + m_device + ": " +
                std::strerror(errno);
        return false;
    }
    return true;
}

std::string SerialPtt::describe() const {
    return std::string(m_pin == SerialPttPin::Rts ? "RTS" : "DTR") + " of " + m_device + (m_inverted ? " (inverted)" : "");
}

}  // namespace varda::audio
