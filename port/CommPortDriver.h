#pragma once
// The serial adapter: the terminal's line to the board behind the core's SerialLink. Port n (1..4) of
// the "Com&port" menu stands for a device: COMn on Windows and /dev/ttyS<n-1> elsewhere, unless it is
// mapped to another device path or to a serial server on the network (socket://HOST:PORT,
// rfc2217://HOST:PORT). Opening the selected port opens that device as a SerialDevice or a
// NetworkDevice; either raises one receive event per read (at most 2048 bytes, in arrival order) and
// reports once when it goes away.
//
// The devices live on a thread of their own, the link thread, so the board's polls are read and
// answered there whatever the window's thread is doing. Each read is handed to the reader (set with
// setReader) on the link thread, inside the CoreGate; the window's thread opens, closes and asks about
// the port through this object, which has the link thread do it (CoreGate::runOnLink) and waits.
// `connectPort` (PortWiring.h) connects the reader and the signals to the window.
#include <QObject>
#include <QString>
#include <QThread>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/CoreGate.h"
#include "ground/SerialLink.h"
#include "port/PortDevice.h"
#include "port/PortStatus.h"

namespace varda {

class CommPortDriver final : public QObject, public SerialLink {
    Q_OBJECT
public:
    static constexpr int kMaxRead = PortDevice::kMaxRead;
    static constexpr int kPorts = 4;
    // Runs on the link thread, inside the gate: the bytes of one read, valid during the call.
    using Reader = std::function<void(const std::uint8_t* data, int size)>;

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

    void setReader(Reader reader);
    CoreGate& gate() { return m_gate; }
    // The thread the devices live on (where the reader runs).
    bool onLinkThread() const { return QThread::currentThread() == &m_thread; }

signals:
    // The open device went away; the port is already closed. Delivered on the window's thread.
    void portLost();
    // The selected port, its device or its state changed. Delivered on the window's thread.
    void statusChanged();

private:
    struct Devices;

    // Runs `request` on the link thread and returns when it has run.
    void onLink(const std::function<void()>& request) const;

    QThread m_thread;
    QObject* m_linkContext;  // lives on the link thread: the target of the requests' wake-ups
    mutable CoreGate m_gate;
    std::unique_ptr<Devices> m_devices;  // made, used and destroyed on the link thread
    Reader m_reader;                     // the link thread's
    int m_port = 2;
    std::array<QString, kPorts> m_mapped;
};

}  // namespace varda
