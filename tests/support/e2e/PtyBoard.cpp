/*
 * Sets up a pseudo-terminal pair and plays the board on its master side, while the program under
 * test opens the slave by its path. The object keeps a slave descriptor of its own as well,
 * through which it makes the line raw and later reads back the speed. Reads go through
 * waitReadable() first, so they wait only as long as asked. After close() the object is finished,
 * as nothing opens the pair again.
 */
#include "tests/support/e2e/PtyBoard.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace varda::e2e {

PtyBoard::PtyBoard() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) throw std::runtime_error("no pty");
    m_slavePath = ptsname(m_master);
    // Raw from the start, so bytes written before the terminal configures the port pass untranslated;
    // the open slave also keeps the line up while the terminal closes and reopens it.
    m_slaveKeeper = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slaveKeeper < 0) throw std::runtime_error("cannot open pty slave");
    // The terminal under test is a child process: it must not inherit the board's end, or closing the
    // board here would not close the line.
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    termios tio{};
    tcgetattr(m_slaveKeeper, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slaveKeeper, TCSANOW, &tio);
}

PtyBoard::~PtyBoard() { close(); }

void PtyBoard::write(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n <= 0) throw std::runtime_error("pty write failed");
        done += static_cast<std::size_t>(n);
    }
}

bool PtyBoard::waitReadable(std::chrono::milliseconds limit) {
    pollfd p{m_master, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(limit.count())) > 0 && (p.revents & POLLIN);
}

std::vector<std::uint8_t> PtyBoard::readUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    std::vector<std::uint8_t> out;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // The wait never runs past the limit: with quiet 20 ms, limit 100 ms and 90 ms gone, it
        // waits 10.
        if (!waitReadable(std::min(quiet, left))) break;
        std::uint8_t buffer[256];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

std::vector<std::uint8_t> PtyBoard::readAvailable() {
    std::vector<std::uint8_t> out;
    while (waitReadable(std::chrono::milliseconds(0))) {
        std::uint8_t buffer[1024];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

// Works through the slave's settings, which every opener of the slave shares. Gives -1 when they
// cannot be read, as after close(), and 0 for a speed not listed.
long PtyBoard::baudRate() const {
    termios tio{};
    if (tcgetattr(m_slaveKeeper, &tio) != 0) return -1;
    switch (cfgetospeed(&tio)) {
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

void PtyBoard::close() {
    if (m_slaveKeeper >= 0) ::close(m_slaveKeeper);
    if (m_master >= 0) ::close(m_master);
    // Reset so that the destructor's call after an explicit close() does not close descriptor
    // numbers reused elsewhere.
    m_slaveKeeper = m_master = -1;
}

bool waitForKeepAlive(PtyBoard& board) {
    using namespace std::chrono_literals;
    for (int tries = 0; tries < 100; ++tries) {
        std::this_thread::sleep_for(110ms);
        board.write({0x00, 0x02});
        // The reply must be exactly these two bytes; with anything else around them the round
        // fails and the next one polls again.
        if (board.readUntilQuiet(20ms, 100ms) == std::vector<std::uint8_t>{0x00, 0x09}) return true;
    }
    return false;
}

}  // namespace varda::e2e
