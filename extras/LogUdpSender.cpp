/*
 * Sends contacts and heartbeats as datagrams to one target at a time; setTarget has to succeed
 * first, since qsoLogged does nothing while m_on is false.
 */
#include "extras/LogUdpSender.h"

#include "extras/LogFile.h"
#include "extras/RadioClient.h"

namespace varda {

LogUdpSender::LogUdpSender(QObject* parent) : QObject(parent), m_socket(this), m_heartbeat(this) {
    m_heartbeat.setInterval(logger::kHeartbeatSeconds * 1000);
    connect(&m_heartbeat, &QTimer::timeout, this, [this] { send(logger::heartbeat(programVersion().toStdString(), "")); });
}

LogUdpSender::~LogUdpSender() { setTarget(false, QString()); }

bool LogUdpSender::setTarget(bool on, const QString& address) {
    // The Close has to go out before m_host and m_port change, so that it reaches the old target.
    if (m_on) send(logger::close());
    m_on = false;
    m_heartbeat.stop();
    if (!on) return true;
    QString host;
    quint16 port = 0;
    // QHostAddress takes numeric addresses only, so a host name is refused and sending stays off,
    // even if it was on before.
    if (!splitAddress(address, kDefaultPort, host, port) || QHostAddress(host).isNull()) return false;
    m_host = QHostAddress(host);
    m_port = port;
    m_on = true;
    send(logger::heartbeat(programVersion().toStdString(), ""));
    m_heartbeat.start();
    return true;
}

void LogUdpSender::qsoLogged(const Qso& qso, const std::string& adif) {
    if (!m_on) return;
    send(logger::qsoLogged(qso));
    send(logger::loggedAdif(adif));
}

void LogUdpSender::send(const logger::Bytes& message) {
    m_socket.writeDatagram(reinterpret_cast<const char*>(message.data()), static_cast<qint64>(message.size()), m_host, m_port);
}

}  // namespace varda
