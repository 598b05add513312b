#pragma once
// A board behind a serial server on the network: socket://HOST:PORT is the line as raw TCP,
// rfc2217://HOST:PORT the line as Telnet with remote serial control (TelnetCodec), which sets the
// server's port to 115200 8N1 on connect.
//
// Name look-up and connect run in the background: open() returns at once and the window stays live.
// While the connection is being made, bytes sent are dropped as on a closed port; none are due, as the
// terminal only answers the board's polls and those cannot arrive before the connection is up. A
// connection that fails, or drops later, is reported as lost, like an unplugged device.
//
// Each byte sent leaves at once in a segment of its own (no Nagle delay) and is flushed to the system
// right away. "Waiting until the byte has left" has no meaning here: the server's side writes it to
// the serial line, and the pauses before payload bytes separate our writes as they separate them on a
// local port.
#include <QTcpSocket>
#include <QTimer>

#include <optional>

#include "link/TelnetCodec.h"
#include "port/PortDevice.h"

namespace varda {

class NetworkDevice final : public PortDevice {
    Q_OBJECT
public:
    struct Address {
        bool telnet = false;  // rfc2217://, else raw socket://
        QString host;
        quint16 port = 0;
    };
    // True for anything written as a network address (socket:// or rfc2217://), valid or not.
    static bool isNetworkAddress(const QString& device);
    static std::optional<Address> parse(const QString& device);

    static constexpr int kConnectTimeoutMs = 10000;

    explicit NetworkDevice(QObject* parent = nullptr);
    ~NetworkDevice() override;

    bool open(const QString& address) override;
    void close() override;
    bool isOpen() const override { return m_status.state != PortStatus::State::Closed; }
    void send(std::uint8_t byte) override;
    PortStatus status() const override { return m_status; }

private:
    void connected();
    void readAvailable();
    void handleError(QAbstractSocket::SocketError error);
    void fail(PortProblem problem, const QString& detail);
    void writeNow(const TelnetCodec::Bytes& bytes);

    QTcpSocket m_socket;
    QTimer m_connectTimer;
    std::optional<TelnetCodec> m_telnet;
    PortStatus m_status;
    // Counts opens and closes, so a loss reported late never closes a newer connection.
    unsigned m_generation = 0;
    bool m_inReceive = false;
};

}  // namespace varda
