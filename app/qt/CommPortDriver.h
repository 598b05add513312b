#pragma once
// The serial adapter: QSerialPort at 115200 8N1, no flow control, raw, exclusive, DTR on and RTS off.
// It raises one receive event per read (at most 2048 bytes, in arrival order) as soon as bytes arrive,
// sends one byte at a time and waits until it has been written (at most 4000 ms). A device that goes
// away is closed on the first read or resource error and reported once through `portLost`.
// `connectPort` (PortWiring.h) connects these signals to the window's handlers.
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <array>
#include <cstdint>

#include "ground/SerialLink.h"

namespace varda {

class CommPortDriver final : public QObject, public SerialLink {
    Q_OBJECT
public:
    static constexpr int kMaxRead = 2048;

    explicit CommPortDriver(QObject* parent = nullptr);
    ~CommPortDriver() override;

    // The device behind port n (1..4): COMn on Windows, /dev/ttyS<n-1> elsewhere, unless mapped.
    void mapPort(int portNumber, const QString& devicePath);
    QString devicePath(int portNumber) const;

    void send(std::uint8_t byte) override;
    void selectPort(int portNumber) override;
    bool open() override;
    void close() override;
    bool isOpen() const;
    int selectedPort() const { return m_port; }
    // The native handle, for waiting until written bytes have left the port; -1 while closed.
    qintptr nativeHandle() const;

signals:
    // Receive event: the bytes of one read, valid during the call (connect directly).
    void dataReceived(const std::uint8_t* data, int size);
    // The open device went away; the port is already closed.
    void portLost();

private:
    void readAvailable();
    void handleError(QSerialPort::SerialPortError error);

    QSerialPort m_serial;
    int m_port = 2;
    std::array<QString, 4> m_mapped;
    bool m_inReceive = false;
};

}  // namespace varda
