#pragma once
// Tells logging programs over UDP about logged contacts (QSO Logged, then Logged ADIF), with a
// heartbeat when switched on and every kHeartbeatSeconds, and a Close when switched off or at the
// end. Datagrams go out and nothing is read back. Off until the operator switches it on.
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include "logbook/LoggerMessages.h"

namespace varda {

class LogUdpSender final : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 2237;

    explicit LogUdpSender(QObject* parent = nullptr);
    ~LogUdpSender() override;

    // Switches on towards "address:port" (false for a text that is no address) or off.
    bool setTarget(bool on, const QString& address);
    bool on() const { return m_on; }
    void qsoLogged(const Qso& qso, const std::string& adif);

private:
    void send(const logger::Bytes& message);

    QUdpSocket m_socket;
    QTimer m_heartbeat;
    QHostAddress m_host;
    quint16 m_port = kDefaultPort;
    bool m_on = false;
};

}  // namespace varda
