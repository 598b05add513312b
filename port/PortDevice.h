#pragma once
// One kind of device behind a COM entry: a serial device, or a serial server on the network. The
// serial adapter opens the device of the selected port through this and passes its events on.
#include <QObject>
#include <QString>

#include <cstdint>

#include "port/PortStatus.h"

namespace varda {

class PortDevice : public QObject {
    Q_OBJECT
public:
    // The most bytes one receive event carries.
    static constexpr int kMaxRead = 2048;

    using QObject::QObject;

    // Opens the device (or starts connecting to it) at 115200 8N1; false when that cannot be done,
    // with the reason in status().
    virtual bool open(const QString& device) = 0;
    // Releases the device; nothing happens when it is closed.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // One byte out; nothing happens while the device is closed (or still connecting).
    virtual void send(std::uint8_t byte) = 0;
    // Returns once the bytes sent so far have left, where the device can tell.
    virtual void waitUntilSent() {}
    virtual PortStatus status() const = 0;

signals:
    // The line bytes of one read (1..kMaxRead), valid during the call.
    void received(const std::uint8_t* data, int size);
    // The open device went away; it is closed already. Never raised from inside open() or close().
    void lost();
    void statusChanged();
};

}  // namespace varda
