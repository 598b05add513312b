#include "port/CommPortDriver.h"

#include "port/NetworkDevice.h"
#include "port/SerialDevice.h"

namespace varda {

// The devices and what the link thread knows of them.
struct CommPortDriver::Devices {
    SerialDevice serial;
    NetworkDevice network;
    PortDevice* active = nullptr;  // the device opened last
    // Counts opens and closes: a read that waited at the gate while the window closed or changed the
    // port belongs to a port the window has left, and is dropped as the old port's unread bytes are.
    unsigned long generation = 0;

    PortDevice& deviceFor(const QString& device) {
        if (NetworkDevice::isNetworkAddress(device)) return network;
        return serial;
    }
};

CommPortDriver::CommPortDriver(QObject* parent) : QObject(parent), m_linkContext(new QObject) {
    m_thread.setObjectName(QStringLiteral("varda link"));
    m_linkContext->moveToThread(&m_thread);
    m_thread.start();
    onLink([this] {
        m_devices = std::make_unique<Devices>();
        for (PortDevice* device : {static_cast<PortDevice*>(&m_devices->serial), static_cast<PortDevice*>(&m_devices->network)}) {
            connect(device, &PortDevice::received, m_linkContext, [this](const std::uint8_t* data, int size) {
                const unsigned long generation = m_devices->generation;
                CoreGate::Link inside(m_gate);
                if (generation != m_devices->generation || !m_reader) return;
                m_reader(data, size);
            }, Qt::DirectConnection);
            connect(device, &PortDevice::lost, this, &CommPortDriver::portLost, Qt::QueuedConnection);
            connect(device, &PortDevice::statusChanged, this, &CommPortDriver::statusChanged, Qt::QueuedConnection);
        }
    });
}

CommPortDriver::~CommPortDriver() {
    // The devices go before this object's signals do; nothing they say on the way out is heard.
    onLink([this] {
        m_devices->serial.disconnect(this);
        m_devices->network.disconnect(this);
        if (m_devices->active) m_devices->active->close();
        m_devices.reset();
    });
    m_thread.quit();
    m_thread.wait();
    delete m_linkContext;
}

void CommPortDriver::onLink(const std::function<void()>& request) const {
    if (onLinkThread()) {
        request();
        return;
    }
    m_gate.runOnLink(request, [this] {
        QMetaObject::invokeMethod(m_linkContext, [this] { m_gate.serveRequest(); }, Qt::QueuedConnection);
    });
}

QString CommPortDriver::platformDevice(int portNumber) {
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
#endif
}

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

bool CommPortDriver::open() {
    const QString device = devicePath(m_port);
    bool opened = false;
    onLink([this, &device, &opened] {
        Devices& d = *m_devices;
        if (d.active && d.active->isOpen()) {
            opened = true;
            return;
        }
        ++d.generation;
        d.active = &d.deviceFor(device);
        opened = d.active->open(device);
    });
    emit statusChanged();
    return opened;
}

void CommPortDriver::close() {
    onLink([this] {
        ++m_devices->generation;
        if (m_devices->active) m_devices->active->close();
    });
    emit statusChanged();
}

bool CommPortDriver::isOpen() const {
    bool open = false;
    onLink([this, &open] { open = m_devices->active && m_devices->active->isOpen(); });
    return open;
}

void CommPortDriver::send(std::uint8_t byte) {
    // The replies' bytes come from the link thread itself: straight out, one after the other.
    if (onLinkThread()) {
        if (m_devices->active) m_devices->active->send(byte);
        return;
    }
    onLink([this, byte] {
        if (m_devices->active) m_devices->active->send(byte);
    });
}

void CommPortDriver::waitUntilSent() {
    onLink([this] {
        if (m_devices->active) m_devices->active->waitUntilSent();
    });
}

void CommPortDriver::setReader(Reader reader) {
    onLink([this, &reader] { m_reader = std::move(reader); });
}

PortStatus CommPortDriver::status() const {
    const QString device = devicePath(m_port);
    PortStatus status;
    status.device = device;
    onLink([this, &device, &status] {
        // What the device opened last says holds only while the selected port still stands for it.
        if (m_devices->active && m_devices->active->status().device == device) status = m_devices->active->status();
    });
    return status;
}

}  // namespace varda
