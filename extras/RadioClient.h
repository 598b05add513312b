#pragma once
// Asks hamlib's rigctld for the radio's dial frequency: connects, sends "f", reads the reply line.
// Everything is asynchronous, so the window never waits; a daemon that is down, answers garbage or an
// error, or does not answer within kTimeoutMs ends the request with a note for the operator.
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include "logbook/RigReply.h"

namespace varda {

class RadioClient final : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 2000;
    static constexpr quint16 kDefaultPort = 4532;

    explicit RadioClient(QObject* parent = nullptr);

    // "host:port" (the port may be left out). A request under way is given up for the new one.
    void requestFrequency(const QString& address);
    bool busy() const { return m_timer.isActive(); }

signals:
    void frequency(qint64 hz);
    void failed(const QString& note);

private:
    void fail(const QString& note);
    void readReply();

    QTcpSocket m_socket;
    QTimer m_timer;
    RigReplyParser m_parser;
    QString m_address;
};

// "host:port" split; the default port when none is given, false when the text is no address.
bool splitAddress(const QString& text, quint16 defaultPort, QString& host, quint16& port);

}  // namespace varda
