// The network port against a server of our own on the loopback: raw TCP carries the line unchanged,
// rfc2217:// negotiates and escapes 0xFF, nothing goes out before the connection is up, a failed or
// dropped connection is reported as lost once (never from inside open()), and opening again reconnects.
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

#include "port/NetworkDevice.h"

using namespace varda;

namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values) out.append(static_cast<char>(v));
    return out;
}

// A loopback server that keeps the one connection it accepts.
struct Server {
    QTcpServer listener;
    std::unique_ptr<QTcpSocket> peer;
    Server() {
        if (!listener.listen(QHostAddress::LocalHost)) qFatal("cannot listen");
    }
    QString address(const char* scheme) const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(listener.serverPort());
    }
    bool accept() {
        if (!listener.hasPendingConnections() && !listener.waitForNewConnection(5000)) return false;
        peer.reset(listener.nextPendingConnection());
        return peer != nullptr;
    }
    // Everything that arrives until `count` bytes have come (or 5 s pass).
    QByteArray read(qsizetype count) {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.size() < count && t.elapsed() < 5000) {
            QTest::qWait(5);
            got += peer->readAll();
        }
        return got;
    }
};

// The line bytes the device raised, in order.
struct Received {
    QByteArray bytes;
    explicit Received(NetworkDevice& device) {
        QObject::connect(&device, &PortDevice::received, &device, [this](const std::uint8_t* data, int size) {
            bytes.append(reinterpret_cast<const char*>(data), size);
        });
    }
};

}  // namespace

class NetworkDeviceTest : public QObject {
    Q_OBJECT
private slots:
    void addresses_data();
    void addresses();
    void rawCarriesTheLineUnchanged();
    void rfc2217NegotiatesAndEscapes();
    void droppedConnectionIsLostOnceAndReopens();
    void refusedConnectionIsLostAfterOpenReturns();
};

void NetworkDeviceTest::addresses_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("telnet");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::newRow("raw") << "socket://shack-pi:3333" << true << false << "shack-pi" << 3333;
    QTest::newRow("rfc2217, upper-case scheme") << "RFC2217://192.168.1.20:2000" << true << true << "192.168.1.20" << 2000;
    QTest::newRow("IPv6 in brackets") << "socket://[::1]:4000" << true << false << "::1" << 4000;
    QTest::newRow("trailing slash") << "socket://host:7/" << true << false << "host" << 7;
    QTest::newRow("no port") << "socket://host" << false << false << "" << 0;
    QTest::newRow("port out of range") << "socket://host:70000" << false << false << "" << 0;
    QTest::newRow("no host") << "rfc2217://:2000" << false << false << "" << 0;
    QTest::newRow("a path after the port") << "socket://host:2000/ttyUSB0" << false << false << "" << 0;
    QTest::newRow("a device path is no address") << "/dev/ttyUSB0" << false << false << "" << 0;
}

void NetworkDeviceTest::addresses() {
    QFETCH(QString, device);
    QFETCH(bool, valid);
    QFETCH(bool, telnet);
    QFETCH(QString, host);
    QFETCH(int, port);

    const auto parsed = NetworkDevice::parse(device);
    QCOMPARE(parsed.has_value(), valid);
    if (!parsed) return;
    QCOMPARE(parsed->telnet, telnet);
    QCOMPARE(parsed->host, host);
    QCOMPARE(int(parsed->port), port);
}

void NetworkDeviceTest::rawCarriesTheLineUnchanged() {
    Server server;
    NetworkDevice device;
    Received received(device);
    QVERIFY(device.open(server.address("socket")));
    QCOMPARE(device.status().state, PortStatus::State::Connecting);
    device.send(0x55);  // before the connection is up: dropped, as on a closed port
    QVERIFY(server.accept());
    QTRY_COMPARE(device.status().state, PortStatus::State::Open);

    server.peer->write(bytes({0x00, 0x02, 0xFF, 'A'}));
    QTRY_COMPARE(received.bytes, bytes({0x00, 0x02, 0xFF, 'A'}));
    for (const std::uint8_t b : {0x00, 0x0E, 0xFF}) device.send(b);
    QCOMPARE(server.read(3), bytes({0x00, 0x0E, 0xFF}));
}

void NetworkDeviceTest::rfc2217NegotiatesAndEscapes() {
    Server server;
    NetworkDevice device;
    Received received(device);
    QVERIFY(device.open(server.address("rfc2217")));
    QVERIFY(server.accept());
    QCOMPARE(server.read(15), bytes({255, 251, 0, 255, 251, 3, 255, 251, 44, 255, 253, 0, 255, 253, 3}));

    // The server agrees to serial control and reports the rate it set; the line settings come back.
    server.peer->write(bytes({255, 253, 44, 255, 250, 44, 101, 0x00, 0x01, 0xC2, 0x00, 255, 240}));
    const QByteArray settings = server.read(52);
    QVERIFY(settings.startsWith(bytes({255, 250, 44, 1, 0x00, 0x01, 0xC2, 0x00, 255, 240})));
    QTRY_VERIFY(device.status().detail.contains(QStringLiteral("115200")));

    server.peer->write(bytes({'A', 255, 255, 0x00, 0x02}));
    QTRY_COMPARE(received.bytes, bytes({'A', 0xFF, 0x00, 0x02}));
    for (const std::uint8_t b : {0x00, 0x0E, 0xFF, 0xFF}) device.send(b);
    QCOMPARE(server.read(6), bytes({0x00, 0x0E, 0xFF, 0xFF, 0xFF, 0xFF}));
}

void NetworkDeviceTest::droppedConnectionIsLostOnceAndReopens() {
    Server server;
    NetworkDevice device;
    QSignalSpy lost(&device, &PortDevice::lost);
    QVERIFY(device.open(server.address("socket")));
    QVERIFY(server.accept());
    QTRY_COMPARE(device.status().state, PortStatus::State::Open);

    server.peer->close();
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!device.isOpen());
    QCOMPARE(device.status().problem, PortProblem::ConnectionLost);
    QTest::qWait(50);
    QCOMPARE(lost.count(), 1);

    // Choosing the port again connects again.
    QVERIFY(device.open(server.address("socket")));
    QVERIFY(server.accept());
    QTRY_COMPARE(device.status().state, PortStatus::State::Open);
    QCOMPARE(device.status().problem, PortProblem::None);
}

void NetworkDeviceTest::refusedConnectionIsLostAfterOpenReturns() {
    quint16 closedPort = 0;
    {
        Server server;
        closedPort = server.listener.serverPort();
    }
    NetworkDevice device;
    QSignalSpy lost(&device, &PortDevice::lost);
    const bool opened = device.open(QStringLiteral("socket://127.0.0.1:%1").arg(closedPort));
    QCOMPARE(lost.count(), 0);  // the caller first finishes with the result of open()
    if (opened) QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!device.isOpen());
    QCOMPARE(device.status().problem, PortProblem::Refused);
}

QTEST_GUILESS_MAIN(NetworkDeviceTest)
#include "network_device_test.moc"
