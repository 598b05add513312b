/*
 * Carries the board's line over a TCP socket, raw or through the Telnet codec. open() parses the
 * address and starts connecting; connected() then tunes the socket and marks the device open,
 * after which readAvailable() raises the received bytes and send() writes. Failures from the
 * timer, the socket's error signal and its disconnect meet in fail(), which closes first and
 * reports the loss later from the event loop. m_status.state guards all these paths, and
 * m_generation tells a pending loss report whether it still concerns the current connection.
 */
#include "port/NetworkDevice.h"

#include <QUrl>

#include <array>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace varda {

namespace {

const QString kRawScheme = QStringLiteral("socket");
const QString kTelnetScheme = QStringLiteral("rfc2217");

// The board polls every 50 ms, so a connection silent for seconds is dead (a cable pulled, a host gone
// without a word): ask the system to probe it after 5 s and give up after three unanswered probes 2 s
// apart, so the loss shows within about 11 s rather than the system's two hours.
void shortenKeepAlive(qintptr descriptor) {
#ifdef Q_OS_LINUX
    // These values only matter once keep-alive is switched on, which connected() does just before
    // the call. Elsewhere than on Linux the system's own timing stays.
    const int fd = static_cast<int>(descriptor);
    const int idle = 5, interval = 2, count = 3;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
#else
    (void)descriptor;
#endif
}

}  // namespace

bool NetworkDevice::isNetworkAddress(const QString& device) {
    return device.startsWith(kRawScheme + QStringLiteral("://"), Qt::CaseInsensitive) ||
           device.startsWith(kTelnetScheme + QStringLiteral("://"), Qt::CaseInsensitive);
}

std::optional<NetworkDevice::Address> NetworkDevice::parse(const QString& device) {
    if (!isNetworkAddress(device)) return std::nullopt;
    const QUrl url(device.trimmed(), QUrl::StrictMode);
    // Anything beyond scheme, host and port is refused, except a lone closing slash. QUrl gives
    // port -1 when none is written, so the test below rejects a missing port as well as 0.
    const bool bare = url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment() &&
                      (url.path().isEmpty() || url.path() == QStringLiteral("/"));
    if (!url.isValid() || !bare || url.host().isEmpty() || url.port() < 1) return std::nullopt;
    return Address{url.scheme() == kTelnetScheme, url.host(), static_cast<quint16>(url.port())};
}

NetworkDevice::NetworkDevice(QObject* parent) : PortDevice(parent) {
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] { fail(PortProblem::NoAnswer, {}); });
    connect(&m_socket, &QTcpSocket::connected, this, &NetworkDevice::connected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &NetworkDevice::readAvailable);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &NetworkDevice::handleError);
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        // Aborting the socket can raise this signal too, but close() and fail() have set the state
        // to Closed by then, so it is ignored.
        if (isOpen()) fail(PortProblem::ConnectionLost, {});
    });
}

NetworkDevice::~NetworkDevice() {
    // Cut the signals first, so the abort cannot call back into an object being destroyed.
    m_socket.disconnect(this);
    m_socket.abort();
}

bool NetworkDevice::open(const QString& address) {
    // Connecting counts as open here, so a second call keeps the running attempt and does not look
    // at the address.
    if (isOpen()) return true;
    // Outdates a loss report still queued from the previous connection.
    ++m_generation;
    m_status = PortStatus{};
    m_status.device = address;
    const std::optional<Address> parsed = parse(address);
    if (!parsed) {
        m_status.problem = PortProblem::BadAddress;
        emit statusChanged();
        return false;
    }
    // A new codec for each connection, so no Telnet state carries over from the last one.
    m_telnet.reset();
    if (parsed->telnet) m_telnet.emplace();
    // Set before connectToHost(), which may raise an error at once: handleError() ignores errors
    // while the state is Closed.
    m_status.state = PortStatus::State::Connecting;
    m_connectTimer.start(kConnectTimeoutMs);
    m_socket.connectToHost(parsed->host, parsed->port);
    if (!isOpen()) {
        // It failed on the spot: the caller hears it from the result, not as a loss.
        ++m_generation;
        return false;
    }
    emit statusChanged();
    return true;
}

void NetworkDevice::close() {
    if (!isOpen()) return;
    ++m_generation;
    m_connectTimer.stop();
    m_status.state = PortStatus::State::Closed;
    m_socket.abort();
    emit statusChanged();
}

void NetworkDevice::send(std::uint8_t byte) {
    if (m_status.state != PortStatus::State::Open) return;
    TelnetCodec::Bytes bytes{byte};
    // A data byte of 255 would read as the start of a Telnet command, so the byte goes through the
    // codec's escaping.
    if (m_telnet) {
        bytes.clear();
        TelnetCodec::escape(byte, bytes);
    }
    writeNow(bytes);
}

void NetworkDevice::writeNow(const TelnetCodec::Bytes& bytes) {
    m_socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    m_socket.flush();
}

void NetworkDevice::connected() {
    m_connectTimer.stop();
    // The options and the descriptor belong to the live socket, so they are set here and not in
    // open().
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    shortenKeepAlive(m_socket.socketDescriptor());
    m_status.state = PortStatus::State::Open;
    // The greeting goes out before statusChanged(), so it precedes any byte a listener sends in
    // response.
    if (m_telnet) writeNow(m_telnet->greeting());
    emit statusChanged();
}

void NetworkDevice::readAvailable() {
    // As on a serial device: each event is finished before the next, so a nested read waits.
    if (m_inReceive) return;
    m_inReceive = true;
    std::array<char, kMaxRead> buffer{};
    TelnetCodec::Bytes data, answer;
    // The state is tested again on each round because a receiver may close the device during
    // received(). Bytes whose own signal was turned away by the guard above are picked up by this
    // loop.
    while (m_status.state == PortStatus::State::Open && m_socket.bytesAvailable() > 0) {
        const qint64 n = m_socket.read(buffer.data(), kMaxRead);
        if (n <= 0) break;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
        if (!m_telnet) {
            emit received(bytes, static_cast<int>(n));
            continue;
        }
        data.clear();
        answer.clear();
        m_telnet->receive({bytes, static_cast<std::size_t>(n)}, data, answer);
        if (!answer.empty()) writeNow(answer);
        // A read may hold nothing but Telnet negotiation; no event is raised then, as an event
        // carries at least one byte.
        if (!data.empty()) emit received(data.data(), static_cast<int>(data.size()));
    }
    if (m_telnet && m_status.state == PortStatus::State::Open) {
        const std::uint32_t baud = m_telnet->serverBaudRate();
        const QString detail = baud ? QStringLiteral("the server set %1 baud").arg(baud) : QString();
        // Compared first, so listeners hear of a new rate once and not after every read. A rate of
        // 0 leaves the detail empty.
        if (detail != m_status.detail) {
            m_status.detail = detail;
            emit statusChanged();
        }
    }
    m_inReceive = false;
}

void NetworkDevice::handleError(QAbstractSocket::SocketError error) {
    if (!isOpen()) return;
    // Once the line was up, any error is a lost connection; the finer causes below only apply
    // while connecting.
    if (m_status.state == PortStatus::State::Open) {
        fail(PortProblem::ConnectionLost, m_socket.errorString());
    } else if (error == QAbstractSocket::HostNotFoundError) {
        fail(PortProblem::HostNotFound, m_socket.errorString());
    } else if (error == QAbstractSocket::ConnectionRefusedError) {
        fail(PortProblem::Refused, m_socket.errorString());
    } else if (error == QAbstractSocket::SocketTimeoutError) {
        fail(PortProblem::NoAnswer, m_socket.errorString());
    } else {
        fail(PortProblem::Other, m_socket.errorString());
    }
}

void NetworkDevice::fail(PortProblem problem, const QString& detail) {
    if (!isOpen()) return;
    m_connectTimer.stop();
    // Closed before the abort and the signal, so signals raised by the abort stop at the guards
    // and listeners see the final state.
    m_status.state = PortStatus::State::Closed;
    m_status.problem = problem;
    m_status.detail = detail;
    m_socket.abort();
    emit statusChanged();
    // Reported from the event loop, never from inside open(); a loss overtaken by a newer open or close
    // is dropped.
    const unsigned generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        // A failure in generation 3 followed by a new open() finds 4 here and stays silent.
        if (generation == m_generation) emit lost();
    });
}

}  // namespace varda
