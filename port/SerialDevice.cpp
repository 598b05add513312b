#include "port/SerialDevice.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace varda {

SerialDevice::SerialDevice(QObject* parent) : PortDevice(parent) {
    connect(&m_serial, &QSerialPort::readyRead, this, &SerialDevice::readAvailable);
    connect(&m_serial, &QSerialPort::errorOccurred, this, &SerialDevice::handleError);
}

SerialDevice::~SerialDevice() { close(); }

SerialDevice::Access SerialDevice::probe(const QString& path) {
    Access access;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) return access;
    access.exists = true;
    access.readWrite = ::access(name.constData(), R_OK | W_OK) == 0;
    const group* owner = ::getgrgid(info.st_gid);
    access.group = owner ? QString::fromLocal8Bit(owner->gr_name) : QString::number(info.st_gid);
    // Joining a group takes effect at the next login: the group list of this session may lag behind
    // the group database.
    std::vector<gid_t> session(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int sessionCount = ::getgroups(static_cast<int>(session.size()), session.data());
    bool inSession = ::getegid() == info.st_gid;
    for (int i = 0; i < sessionCount; ++i) inSession = inSession || session[static_cast<std::size_t>(i)] == info.st_gid;
    bool inDatabase = false;
    if (const passwd* user = ::getpwuid(::getuid())) {
        std::array<gid_t, 256> groups{};
        int count = static_cast<int>(groups.size());
        if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) >= 0) {
            for (int i = 0; i < count; ++i) inDatabase = inDatabase || groups[static_cast<std::size_t>(i)] == info.st_gid;
        }
    }
    access.groupPending = inDatabase && !inSession;
#else
    access.exists = QFileInfo::exists(path);
    access.readWrite = true;
#endif
    return access;
}

PortProblem SerialDevice::classify(QSerialPort::SerialPortError error, const Access& access) {
    if (error == QSerialPort::DeviceNotFoundError) return PortProblem::NoSuchDevice;
#ifdef Q_OS_UNIX
    if (!access.exists) return PortProblem::NoSuchDevice;
    if (!access.readWrite) return PortProblem::PermissionDenied;
#else
    (void)access;
#endif
    // Readable and writable, and still refused: another program has locked it or holds it exclusively.
    if (error == QSerialPort::PermissionError) return PortProblem::Busy;
    return PortProblem::Other;
}

bool SerialDevice::open(const QString& path) {
    if (m_serial.isOpen()) return true;
    m_status = PortStatus{};
    m_status.device = path;
    m_serial.setPortName(path);
    m_serial.setBaudRate(QSerialPort::Baud115200);
    m_serial.setDataBits(QSerialPort::Data8);
    m_serial.setParity(QSerialPort::NoParity);
    m_serial.setStopBits(QSerialPort::OneStop);
    m_serial.setFlowControl(QSerialPort::NoFlowControl);
    m_serial.setReadBufferSize(0);
    if (!m_serial.open(QIODevice::ReadWrite)) {
        const Access access = probe(path);
        m_status.problem = classify(m_serial.error(), access);
        m_status.group = access.group;
        m_status.groupPending = access.groupPending;
        m_status.detail = m_serial.errorString();
        emit statusChanged();
        return false;
    }
    // The system raised both modem lines as the device opened. RTS is lowered first, at once, so a
    // transmitter keyed from RTS is not held; DTR stays on, as the board expects. A pseudo-terminal has
    // no modem lines and refuses both, which is no reason to give up the port.
    m_serial.setRequestToSend(false);
    m_serial.setDataTerminalReady(true);
    m_serial.clear(QSerialPort::AllDirections);
    m_serial.clearError();
    readDirectly();
    m_status.state = PortStatus::State::Open;
    emit statusChanged();
    return true;
}

void SerialDevice::close() {
    if (!m_serial.isOpen()) return;
    stopReadingDirectly();
    m_serial.close();
    m_status.state = PortStatus::State::Closed;
    emit statusChanged();
}

void SerialDevice::send(std::uint8_t byte) {
    if (!m_serial.isOpen()) return;
    if (m_readable) {
        writeDescriptor(byte);
        return;
    }
    const char c = static_cast<char>(byte);
    if (m_serial.write(&c, 1) != 1) return;
    // The board takes replies byte by byte; wait until this one has been handed on (at most 4 s).
    if (m_serial.bytesToWrite() > 0) m_serial.waitForBytesWritten(4000);
}

void SerialDevice::waitUntilSent() {
#ifdef Q_OS_UNIX
    // waitForBytesWritten returns once the system has the byte; a real UART sends it later.
    if (m_serial.isOpen()) ::tcdrain(static_cast<int>(m_serial.handle()));
#endif
}

void SerialDevice::readAvailable() {
    // The core finishes each event, replies included, before the next; a nested read would reorder bytes.
    if (m_inReceive) return;
    m_inReceive = true;
    std::array<char, kMaxRead> buffer{};
    while (m_readable) {
        if (!readDescriptor(buffer.data())) break;
    }
    while (!m_readable && m_serial.isOpen() && m_serial.bytesAvailable() > 0) {
        const qint64 n = m_serial.read(buffer.data(), kMaxRead);
        if (n <= 0) break;
        emit received(reinterpret_cast<const std::uint8_t*>(buffer.data()), static_cast<int>(n));
    }
    m_inReceive = false;
}

void SerialDevice::handleError(QSerialPort::SerialPortError error) {
    // A vanished device reports ReadError over and over (and on some systems ResourceError): close on
    // the first one, so nothing spins, and let the window say so.
    const bool fatal = error == QSerialPort::ReadError || error == QSerialPort::ResourceError ||
                       error == QSerialPort::WriteError;
    if (fatal) vanish();
}

void SerialDevice::vanish() {
    if (!m_serial.isOpen()) return;
    stopReadingDirectly();
    m_serial.close();
    m_status.state = PortStatus::State::Closed;
    m_status.problem = PortProblem::Vanished;
    emit statusChanged();
    emit lost();
}

bool SerialDevice::readDirectly() {
#ifdef Q_OS_UNIX
    const int fd = static_cast<int>(m_serial.handle());
    // QSerialPort reads into a buffer of its own as its read notifier fires; with that notifier off,
    // this object is the only reader of the descriptor. Where it has none to turn off, it keeps reading.
    bool quiet = false;
    for (QSocketNotifier* notifier : m_serial.findChildren<QSocketNotifier*>()) {
        if (notifier->type() != QSocketNotifier::Read) continue;
        notifier->setEnabled(false);
        quiet = true;
    }
    if (fd < 0 || !quiet) return false;
    m_readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_readable, &QSocketNotifier::activated, this, &SerialDevice::readAvailable);
    return true;
#else
    return false;
#endif
}

void SerialDevice::stopReadingDirectly() {
    if (!m_readable) return;
    // The port may close from inside the notifier's own signal (a read that finds the device gone).
    m_readable->setEnabled(false);
    m_readable->deleteLater();
    m_readable = nullptr;
}

bool SerialDevice::readDescriptor(char* buffer) {
#ifdef Q_OS_UNIX
    const ssize_t n = ::read(static_cast<int>(m_serial.handle()), buffer, kMaxRead);
    if (n > 0) {
        emit received(reinterpret_cast<const std::uint8_t*>(buffer), static_cast<int>(n));
        // A short read took all there was; the notifier fires again for more.
        return n == kMaxRead;
    }
    if (n < 0 && errno == EINTR) return true;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    // End of file or an error: the device is gone (a pseudo-terminal whose other side closed says EIO).
    vanish();
#else
    (void)buffer;
#endif
    return false;
}

void SerialDevice::writeBuffered(std::uint8_t byte) {
    const char c = static_cast<char>(byte);
    m_serial.write(&c, 1);
}

void SerialDevice::writeDescriptor(std::uint8_t byte) {
#ifdef Q_OS_UNIX
    // A byte still waiting in the port's own buffer goes first; this one queues behind it.
    if (m_serial.bytesToWrite() > 0) {
        writeBuffered(byte);
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(4000);
    while (m_readable) {
        const int fd = static_cast<int>(m_serial.handle());
        const ssize_t n = ::write(fd, &byte, 1);
        if (n == 1) return;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The system's buffer is full: wait until it takes the byte, at most 4 s in all.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                // Not taken within 4 s: the port's own buffer keeps it and writes it when the
                // system takes it, as a byte is never dropped.
                writeBuffered(byte);
                return;
            }
            pollfd writable{fd, POLLOUT, 0};
            ::poll(&writable, 1, static_cast<int>(left));
            continue;
        }
        vanish();
    }
#else
    (void)byte;
#endif
}

}  // namespace varda
