/*
 * Carries the terminal's serial traffic over one of two devices, a local serial port or a network
 * connection. Signals of both are forwarded from construction on, while open() resolves the
 * selected port to a path, picks the device from that path and remembers it. Sending, waiting and
 * closing then go to the remembered device, and do nothing before the first open().
 */
#include "app/qt/CommPortDriver.h"

namespace varda {

CommPortDriver::CommPortDriver(QObject* parent) : QObject(parent) {
    // The casts give both entries one pointer type, without which the braced list would not
    // compile.
    for (PortDevice* device : {static_cast<PortDevice*>(&m_serial), static_cast<PortDevice*>(&m_network)}) {
        connect(device, &PortDevice::received, this, &CommPortDriver::dataReceived);
        connect(device, &PortDevice::lost, this, &CommPortDriver::portLost);
        connect(device, &PortDevice::statusChanged, this, &CommPortDriver::statusChanged);
    }
}

CommPortDriver::~CommPortDriver() {
    // The devices go before this object's signals do; nothing they say on the way out is heard.
    m_serial.disconnect(this);
    m_network.disconnect(this);
    close();
}

QString CommPortDriver::platformDevice(int portNumber) {
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
#endif
}

// A path of blanks trims to empty and so restores the platform's own device.
void CommPortDriver::mapPort(int portNumber, const QString& device) {
    if (portNumber < 1 || portNumber > kPorts) return;
    m_mapped[static_cast<std::size_t>(portNumber - 1)] = device.trimmed();
    emit statusChanged();
}

QString CommPortDriver::devicePath(int portNumber) const {
    if (portNumber < 1 || portNumber > kPorts) return {};
    const QString& mapped = m_mapped[static_cast<std::size_t>(portNumber - 1)];
    return mapped.isEmpty() ? platformDevice(portNumber) : mapped;
}

void CommPortDriver::selectPort(int portNumber) {
    if (portNumber < 1 || portNumber > kPorts) return;
    m_port = portNumber;
    emit statusChanged();
}

PortDevice& CommPortDriver::deviceFor(const QString& device) {
    if (NetworkDevice::isNetworkAddress(device)) return m_network;
    return m_serial;
}

bool CommPortDriver::open() {
    // A port selected or mapped while a device is open takes effect only after close() and another
    // open().
    if (isOpen()) return true;
    const QString device = devicePath(m_port);
    // Remembered even if the open fails, so that status() can still ask this device about the
    // attempt.
    m_active = &deviceFor(device);
    return m_active->open(device);
}

void CommPortDriver::close() {
    if (m_active) m_active->close();
}

bool CommPortDriver::isOpen() const { return m_active && m_active->isOpen(); }

void CommPortDriver::send(std::uint8_t byte) {
    if (m_active) m_active->send(byte);
}

void CommPortDriver::waitUntilSent() {
    if (m_active) m_active->waitUntilSent();
}

PortStatus CommPortDriver::status() const {
    const QString device = devicePath(m_port);
    // What the device opened last says holds only while the selected port still stands for it.
    if (m_active && m_active->status().device == device) return m_active->status();
    PortStatus closed;
    closed.device = device;
    return closed;
}

}  // namespace varda
