#pragma once
// The serial adapter: the terminal's line to the board behind the core's SerialLink. Port n (1..4) of
// the "Com&port" menu stands for a device: COMn on Windows and /dev/ttyS<n-1> elsewhere, unless it is
// mapped to another device path or to a serial server on the network (socket://HOST:PORT,
// rfc2217://HOST:PORT). Opening the selected port opens that device as a SerialDevice or a
// NetworkDevice; either raises one receive event per read (at most 2048 bytes, in arrival order) and
// reports once when it goes away. `connectPort` (PortWiring.h) connects the signals to the window.
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

#include "app/qt/NetworkDevice.h"
#include "app/qt/PortStatus.h"
#include "app/qt/SerialDevice.h"
#include "ground/SerialLink.h"

namespace varda {

class CommPortDriver final : public QObject, public SerialLink {
    Q_OBJECT
public:
    static constexpr int kMaxRead = PortDevice::kMaxRead;
    static constexpr int kPorts = 4;

    explicit CommPortDriver(QObject* parent = nullptr);
    ~CommPortDriver() override;

    // The device behind port n (1..4); an empty path restores the platform's own.
    void mapPort(int portNumber, const QString& device);
    QString devicePath(int portNumber) const;
    static QString platformDevice(int portNumber);

    void send(std::uint8_t byte) override;
    void selectPort(int portNumber) override;
    bool open() override;
    void close() override;
    bool isOpen() const;
    int selectedPort() const { return m_port; }
    // Returns once the bytes sent so far have left the port, where the device can tell.
    void waitUntilSent();
    // The selected port: its device, whether it is open, and why the last open failed or it went away.
    PortStatus status() const;

signals:
    // Receive event: the bytes of one read, valid during the call (connect directly).
    void dataReceived(const std::uint8_t* data, int size);
    // The open device went away; the port is already closed.
    void portLost();
    // The selected port, its device or its state changed.
    void statusChanged();

private:
    PortDevice& deviceFor(const QString& device);

    SerialDevice m_serial;
    NetworkDevice m_network;
    PortDevice* m_active = nullptr;  // the device opened last
    int m_port = 2;
    std::array<QString, kPorts> m_mapped;
};

}  // namespace varda
