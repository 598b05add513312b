/*
 * Opens a new pseudo-terminal or an existing device, both raw and non-blocking, and then serves
 * either through one descriptor. Each factory hands the descriptor to the object at once, so a
 * later failure closes it through the destructor. write() queues bytes in m_pending and flush()
 * sends what the kernel takes; the rest waits for the next flush.
 */
#include "host/SerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace varda::host {

namespace {
constexpr std::size_t kMaxPending = 64 * 1024;  // beyond this a stalled listener loses bytes

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

bool makeRaw(int fd, bool setSpeed) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return false;
    cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines, so a device without carrier detect still works;
    // CREAD turns the receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With VMIN and VTIME both 0, a read finding no byte returns at once, which read() takes as
    // nothing more for now.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (setSpeed && (cfsetispeed(&tio, B115200) != 0 || cfsetospeed(&tio, B115200) != 0)) return false;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}
}  // namespace

std::unique_ptr<SerialLine> SerialLine::openPty(const std::string& linkPath, std::string& error) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0) {
        error = systemError("posix_openpt");
        return nullptr;
    }
    std::unique_ptr<SerialLine> line(new SerialLine(master, true));
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        error = systemError("grantpt/unlockpt");
        return nullptr;
    }
    const char* name = ptsname(master);
    if (!name) {
        error = systemError("ptsname");
        return nullptr;
    }
    line->m_devicePath = name;
    // Raw mode is set on the slave side once; the settings stay with the pair while the master is
    // open, and the terminal's serial layer sets them again when it opens the port.
    const int slave = ::open(name, O_RDWR | O_NOCTTY);
    if (slave < 0 || !makeRaw(slave, true)) {
        error = systemError(std::string("raw mode on ") + name);
        if (slave >= 0) ::close(slave);
        return nullptr;
    }
    ::close(slave);

    struct stat st{};
    // lstat looks at the link itself: a link left over from an earlier run, whose target is gone,
    // is still found and removed. With stat it would seem absent, and symlink would then fail
    // because the name exists.
    if (::lstat(linkPath.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = linkPath + " exists and is not a symbolic link; not replacing it";
            return nullptr;
        }
        ::unlink(linkPath.c_str());
    }
    if (::symlink(name, linkPath.c_str()) != 0) {
        error = systemError("symlink " + linkPath);
        return nullptr;
    }
    // Set only once the link is made, so after an earlier failure the destructor leaves that path
    // alone.
    line->m_linkPath = linkPath;
    return line;
}

std::unique_ptr<SerialLine> SerialLine::openDevice(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = systemError(path);
        return nullptr;
    }
    std::unique_ptr<SerialLine> line(new SerialLine(fd, false));
    line->m_devicePath = path;
    if (!makeRaw(fd, true)) {
        error = systemError("115200 8N1 on " + path);
        return nullptr;
    }
    return line;
}

SerialLine::~SerialLine() {
    if (!m_linkPath.empty()) {
        // Only the link this line made: another run may have replaced it meanwhile.
        char target[4096];
        // readlink adds no terminating zero, so the string is built from the length n.
        const ssize_t n = ::readlink(m_linkPath.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == m_devicePath) ::unlink(m_linkPath.c_str());
    }
    if (m_fd >= 0) ::close(m_fd);
}

bool SerialLine::peerPresent() const {
    if (!m_isPty) return true;
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0) return false;
    // On Linux the master reports a hang-up once the slave has been opened and closed again.
    // openPty() has already done both, so a line that no terminal has opened yet counts as absent
    // too.
    return (p.revents & POLLHUP) == 0;
}

bool SerialLine::read(std::vector<std::uint8_t>& out) {
    std::uint8_t buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0) {
            out.insert(out.end(), buf, buf + n);
            continue;
        }
        if (n == 0) return true;
        // Bytes from earlier rounds are already in out; whatever arrives later is left for the
        // next call.
        if (errno == EAGAIN || errno == EINTR) return true;
        // A pseudo-terminal whose other end is closed reads as an error until it is opened again.
        if (m_isPty && errno == EIO) return true;
        return false;
    }
}

void SerialLine::write(std::span<const std::uint8_t> bytes) {
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    flush();
    // Trimmed only after the flush, and from the front, so the newest bytes stay: of 70000 still
    // pending, the oldest 4464 are dropped.
    if (m_pending.size() > kMaxPending) m_pending.erase(m_pending.begin(), m_pending.end() - kMaxPending);
}

void SerialLine::flush() {
    std::size_t done = 0;
    while (done < m_pending.size()) {
        const ssize_t n = ::write(m_fd, m_pending.data() + done, m_pending.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A full kernel buffer ends the loop, as does an error other than EINTR. The unsent bytes
        // stay at the front of m_pending, ahead of those of the next write, which keeps their
        // order.
        break;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(done));
}

}  // namespace varda::host
