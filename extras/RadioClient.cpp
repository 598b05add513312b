/*
 * Runs one frequency request at a time over a TCP socket, with the single-shot timer doubling as
 * the sign that a request is open. Connecting sends the query, arriving bytes go through the
 * parser, and the first complete reply, a socket error or the timeout closes the request. Each of
 * these stops the timer before it emits a signal, so busy() is already false in the receiver.
 */
#include "extras/RadioClient.h"

namespace varda {

bool splitAddress(const QString& text, quint16 defaultPort, QString& host, quint16& port) {
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(u':');
    host = colon < 0 ? trimmed : trimmed.left(colon);
    port = defaultPort;
    if (colon >= 0) {
        bool ok = false;
        const uint value = trimmed.mid(colon + 1).toUInt(&ok);
        // "localhost:", "localhost:0" and "localhost:70000" all fail here, while "localhost" alone
        // has no colon and keeps the default port.
        if (!ok || value == 0 || value > 65535) return false;
        port = static_cast<quint16>(value);
    }
    return !host.isEmpty() && !host.contains(u' ');
}

RadioClient::RadioClient(QObject* parent) : QObject(parent), m_socket(this), m_timer(this) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("rigctld at %1 did not answer within %2 s").arg(m_address).arg(kTimeoutMs / 1000)); });
    connect(&m_socket, &QTcpSocket::connected, this, [this] { m_socket.write("f\n"); });
    connect(&m_socket, &QTcpSocket::readyRead, this, &RadioClient::readReply);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // Once a reply has been taken the timer is stopped, so an error from the closing
        // connection is not reported as a failure.
        if (m_timer.isActive()) fail(QStringLiteral("rigctld at %1: %2").arg(m_address, m_socket.errorString()));
    });
}

void RadioClient::requestFrequency(const QString& address) {
    m_socket.abort();
    // Part of a line left from an abandoned request would otherwise be joined to the new reply.
    m_parser.reset();
    m_address = address.trimmed();
    QString host;
    quint16 port = 0;
    if (!splitAddress(address, kDefaultPort, host, port)) {
        m_timer.stop();
        emit failed(QStringLiteral("\"%1\" is no host:port").arg(m_address));
        return;
    }
    // Started before connecting, since the error handler stays silent while the timer is inactive.
    m_timer.start(kTimeoutMs);
    m_socket.connectToHost(host, port);
}

void RadioClient::fail(const QString& note) {
    m_timer.stop();
    m_socket.abort();
    emit failed(note);
}

void RadioClient::readReply() {
    const QByteArray bytes = m_socket.readAll();
    for (const char byte : bytes) {
        // A reply may arrive split over several reads; the parser keeps the part seen so far
        // between calls.
        const std::optional<RigReply> reply = m_parser.feed(byte);
        if (!reply || !m_timer.isActive()) continue;
        switch (reply->kind) {
            case RigReply::Frequency:
                m_timer.stop();
                m_socket.disconnectFromHost();
                emit frequency(reply->hz);
                // Returns at once because the receiver may already have started another request,
                // to which the remaining bytes do not belong.
                return;
            case RigReply::Error:
                fail(QStringLiteral("rigctld at %1 reports error %2 (is the radio connected?)").arg(m_address).arg(reply->code));
                return;
            case RigReply::Garbage:
                fail(QStringLiteral("rigctld at %1 answered \"%2\", not a frequency").arg(m_address, QString::fromLatin1(reply->line)));
                return;
        }
    }
}

}  // namespace varda
