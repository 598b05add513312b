#pragma once
// A serial device: 115200 8N1, no flow control, raw, exclusive; DTR on and RTS off. One receive event
// per read as soon as bytes arrive; a byte sent is waited for until written (at most 4000 ms). A
// device that goes away is closed on the first read, write or resource error and reported once. A
// failed open is classified so the operator can be told what to do.
//
// QSerialPort opens, configures and closes the device and sets its modem lines. On a Unix system the
// bytes themselves go straight through its descriptor: a read as soon as it is readable, and each byte
// written at once, with no buffer in between. A poll's reply then leaves within the one wake-up that
// brought the poll in.
#include <QSerialPort>
#include <QString>

#include "port/PortDevice.h"

class QSocketNotifier;

namespace varda {

class SerialDevice final : public PortDevice {
    Q_OBJECT
public:
    // What the file system says about a device path, for telling why an open failed.
    struct Access {
        bool exists = false;
        bool readWrite = false;     // this process may open it for reading and writing
        QString group;              // the group that owns the device
        bool groupPending = false;  // the user is in that group, but this session is not yet
    };
    static Access probe(const QString& path);
    static PortProblem classify(QSerialPort::SerialPortError error, const Access& access);

    explicit SerialDevice(QObject* parent = nullptr);
    ~SerialDevice() override;

    bool open(const QString& path) override;
    void close() override;
    bool isOpen() const override { return m_serial.isOpen(); }
    void send(std::uint8_t byte) override;
    void waitUntilSent() override;
    PortStatus status() const override { return m_status; }

private:
    void readAvailable();
    void handleError(QSerialPort::SerialPortError error);
    // Closes the device that went away and says so.
    void vanish();
    // Takes the reading over from QSerialPort (Unix); false where it cannot.
    bool readDirectly();
    void stopReadingDirectly();
    bool readDescriptor(char* buffer);
    void writeDescriptor(std::uint8_t byte);
    void writeBuffered(std::uint8_t byte);

    QSerialPort m_serial;
    QSocketNotifier* m_readable = nullptr;  // set while the bytes go straight through the descriptor
    PortStatus m_status;
    bool m_inReceive = false;
};

}  // namespace varda
