#include "app/qt/CommPortDriver.h"

#include <QtGlobal>

namespace varda {

CommPortDriver::CommPortDriver(QObject* parent) : QObject(parent) {
    connect(&m_serial, &QSerialPort::readyRead, this, &CommPortDriver::readAvailable);
    connect(&m_serial, &QSerialPort::errorOccurred, this, &CommPortDriver::handleError);
}

CommPortDriver::~CommPortDriver() { close(); }

void CommPortDriver::mapPort(int portNumber, const QString& devicePath) {
    if (portNumber >= 1 && portNumber <= 4) m_mapped[static_cast<std::size_t>(portNumber - 1)] = devicePath;
}

QString CommPortDriver::devicePath(int portNumber) const {
    if (portNumber >= 1 && portNumber <= 4 && !m_mapped[static_cast<std::size_t>(portNumber - 1)].isEmpty()) {
        return m_mapped[static_cast<std::size_t>(portNumber - 1)];
    }
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
#endif
}

void CommPortDriver::selectPort(int portNumber) {
    if (portNumber >= 1 && portNumber <= 4) m_port = portNumber;
}

bool CommPortDriver::isOpen() const { return m_serial.isOpen(); }

qintptr CommPortDriver::nativeHandle() const {
    return m_serial.isOpen() ? static_cast<qintptr>(m_serial.handle()) : -1;
}

bool CommPortDriver::open() {
    if (m_serial.isOpen()) return true;
    m_serial.setPortName(devicePath(m_port));
    m_serial.setBaudRate(QSerialPort::Baud115200);
    m_serial.setDataBits(QSerialPort::Data8);
    m_serial.setParity(QSerialPort::NoParity);
    m_serial.setStopBits(QSerialPort::OneStop);
    m_serial.setFlowControl(QSerialPort::NoFlowControl);
    m_serial.setReadBufferSize(0);
    if (!m_serial.open(QIODevice::ReadWrite)) return false;
    // A pseudo-terminal has no modem lines and refuses these; that is no reason to give up the port.
    m_serial.setDataTerminalReady(true);
    m_serial.setRequestToSend(false);
    m_serial.clear(QSerialPort::AllDirections);
    m_serial.clearError();
    return true;
}

void CommPortDriver::close() {
    if (m_serial.isOpen()) m_serial.close();
}

void CommPortDriver::send(std::uint8_t byte) {
    if (!m_serial.isOpen()) return;
    const char c = static_cast<char>(byte);
    if (m_serial.write(&c, 1) != 1) return;
    // The board takes replies byte by byte; wait until this one has been handed on (at most 4 s).
    if (m_serial.bytesToWrite() > 0) m_serial.waitForBytesWritten(4000);
}

void CommPortDriver::readAvailable() {
    // The core finishes each event, replies included, before the next; a nested read would reorder bytes.
    if (m_inReceive) return;
    m_inReceive = true;
    std::array<char, kMaxRead> buffer{};
    while (m_serial.isOpen() && m_serial.bytesAvailable() > 0) {
        const qint64 n = m_serial.read(buffer.data(), kMaxRead);
        if (n <= 0) break;
        emit dataReceived(reinterpret_cast<const std::uint8_t*>(buffer.data()), static_cast<int>(n));
    }
    m_inReceive = false;
}

void CommPortDriver::handleError(QSerialPort::SerialPortError error) {
    // A vanished device reports ReadError over and over (and on some systems ResourceError): close on
    // the first one, so nothing spins, and let the window say so.
    const bool fatal = error == QSerialPort::ReadError || error == QSerialPort::ResourceError ||
                       error == QSerialPort::WriteError;
    if (!fatal || !m_serial.isOpen()) return;
    m_serial.close();
    emit portLost();
}

}  // namespace varda
