// The baseline of the poll latency benchmark: the least a Qt program can do on the serial port. It
// opens the port as the terminal does (QSerialPort, 115200 8N1, read on arrival), reads what comes in
// reads of up to 2048 bytes, and answers every poll (0x00 then 1 or 2) at once, byte by byte, each
// byte waited for as the terminal waits for its replies. It decodes nothing else, draws nothing and
// has no window.
#include <QCoreApplication>
#include <QSerialPort>

#include <array>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: bench_serial_echo DEVICE\n", stderr);
        return 2;
    }
    QSerialPort port;
    port.setPortName(QString::fromLocal8Bit(argv[1]));
    port.setBaudRate(QSerialPort::Baud115200);
    port.setReadBufferSize(0);
    if (!port.open(QIODevice::ReadWrite)) return 1;
    bool escape = false;
    const auto send = [&port](char byte) {
        port.write(&byte, 1);
        if (port.bytesToWrite() > 0) port.waitForBytesWritten(4000);
    };
    QObject::connect(&port, &QSerialPort::readyRead, [&] {
        std::array<char, 2048> buffer{};
        while (port.bytesAvailable() > 0) {
            const qint64 n = port.read(buffer.data(), static_cast<qint64>(buffer.size()));
            if (n <= 0) break;
            for (qint64 i = 0; i < n; ++i) {
                const char b = buffer[static_cast<std::size_t>(i)];
                if (escape && b == 1) send('x');
                if (escape && b == 2) {
                    send(0);
                    send(9);
                }
                escape = !escape && b == 0;
            }
        }
    });
    QObject::connect(&port, &QSerialPort::errorOccurred, [](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError) QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
