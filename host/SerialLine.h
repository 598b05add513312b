#pragma once
// The board's end of the serial line on this machine: either a pseudo-terminal whose other end is
// reached through a symbolic link (the terminal opens the link like a serial port), or a real
// serial device at 115200 baud, 8N1, no flow control. Both are non-blocking; what the kernel will
// not take yet is kept and written later.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace varda::host {

class SerialLine {
public:
    // Creates a pseudo-terminal in raw mode and a symbolic link to it at `linkPath` (an existing
    // symbolic link there is replaced; any other file is left alone and the call fails).
    static std::unique_ptr<SerialLine> openPty(const std::string& linkPath, std::string& error);
    static std::unique_ptr<SerialLine> openDevice(const std::string& path, std::string& error);

    ~SerialLine();  // closes the line and removes the link
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    int fd() const { return m_fd; }
    const std::string& devicePath() const { return m_devicePath; }
    // Whether anybody holds the other end: always for a device; for a pseudo-terminal only while a
    // program has it open.
    bool peerPresent() const;
    // Appends what has arrived; false when the line has failed for good.
    bool read(std::vector<std::uint8_t>& out);
    void write(std::span<const std::uint8_t> bytes);
    // Writes what was kept back earlier.
    void flush();
    // Drops what is kept back (the listener went away).
    void discardPending() { m_pending.clear(); }

private:
    SerialLine(int fd, bool isPty) : m_fd(fd), m_isPty(isPty) {}

    int m_fd = -1;
    bool m_isPty = false;
    std::string m_linkPath;
    std::string m_devicePath;
    std::vector<std::uint8_t> m_pending;
};

}  // namespace varda::host
