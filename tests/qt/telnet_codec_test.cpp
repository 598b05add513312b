// The Telnet codec of the rfc2217:// port: line bytes come out unescaped wherever the network cut
// them, negotiations are answered once and never looped, and the line settings go out when (and only
// when) the server agrees to serial control.
#include <QTest>

#include "link/TelnetCodec.h"

using varda::TelnetCodec;

namespace {

// Takes ints because braces holding values above 127 would not narrow to char; the cast keeps the
// low eight bits, so 255 becomes the byte 0xFF.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values) out.append(static_cast<char>(v));
    return out;
}

// Copies by length, so zero bytes inside the data survive the comparison.
QByteArray toArray(const TelnetCodec::Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// What the client asks of the server's serial port, written out byte for byte: 115200 baud, 8 data
// bits, no parity, 1 stop bit, no flow control, RTS off, DTR on.
const QByteArray kSettings = bytes({255, 250, 44, 1, 0x00, 0x01, 0xC2, 0x00, 255, 240, 255, 250, 44, 2, 8, 255, 240,
                                    255, 250, 44, 3, 1, 255, 240, 255, 250, 44, 4, 1, 255, 240,
                                    255, 250, 44, 5, 1, 255, 240, 255, 250, 44, 5, 12, 255, 240,
                                    255, 250, 44, 5, 8, 255, 240});

}  // namespace

class TelnetCodecTest : public QObject {
    Q_OBJECT
private slots:
    void greetingOffersBinaryAndSerialControl();
    void escapeDoublesIac();
    void receive_data();
    void receive();
};

void TelnetCodecTest::greetingOffersBinaryAndSerialControl() {
    TelnetCodec codec;
    // In Telnet terms: WILL 0, WILL 3, WILL 44, DO 0, DO 3, where 251 is WILL and 253 is DO.
    QCOMPARE(toArray(codec.greeting()), bytes({255, 251, 0, 255, 251, 3, 255, 251, 44, 255, 253, 0, 255, 253, 3}));
    // Offering option 44 is not agreement; that takes the server's DO 44.
    QVERIFY(!codec.serialControlAgreed());
}

void TelnetCodecTest::escapeDoublesIac() {
    TelnetCodec::Bytes out;
    // 0xFE sits next to the escape value and must stay single, so four bytes in give five out.
    for (const std::uint8_t b : {0x00, 0x41, 0xFF, 0xFE}) TelnetCodec::escape(b, out);
    QCOMPARE(toArray(out), bytes({0x00, 0x41, 0xFF, 0xFF, 0xFE}));
}

// Each row gives the reads as they arrive, then the totals expected after the last one; a
// serverBaud of 0 means that no rate was reported.
void TelnetCodecTest::receive_data() {
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("serverBaud");

    QTest::newRow("line bytes pass") << QList<QByteArray>{bytes({'A', 0x00, 0x0D, 0x0A, 0xFE})}
                                     << bytes({'A', 0x00, 0x0D, 0x0A, 0xFE}) << QByteArray() << 0;
    QTest::newRow("doubled IAC is one 0xFF") << QList<QByteArray>{bytes({'A', 255, 255, 'B'})} << bytes({'A', 255, 'B'})
                                             << QByteArray() << 0;
    // The first 255 ends a read, so the codec has to remember it until the next call.
    QTest::newRow("doubled IAC cut between reads")
        << QList<QByteArray>{bytes({'A', 255}), bytes({255, 'B'})} << bytes({'A', 255, 'B'}) << QByteArray() << 0;
    QTest::newRow("serial control agreed: settings") << QList<QByteArray>{bytes({255, 253, 44})} << QByteArray() << kSettings
                                                     << 0;
    QTest::newRow("serial control agreed twice: settings once")
        << QList<QByteArray>{bytes({255, 253, 44, 255, 253, 44})} << QByteArray() << kSettings << 0;
    // 254 is DONT. The trailing x shows that line data resumes right after the three bytes.
    QTest::newRow("serial control refused: no settings") << QList<QByteArray>{bytes({255, 254, 44, 'x'})} << bytes({'x'})
                                                         << QByteArray() << 0;
    // These DO and WILL replies match what the greeting offered; answering them again could start
    // an endless exchange.
    QTest::newRow("answers to our offers need no answer")
        << QList<QByteArray>{bytes({255, 253, 0, 255, 251, 0, 255, 253, 3, 255, 251, 3})} << QByteArray() << QByteArray()
        << 0;
    QTest::newRow("echo offered: taken once") << QList<QByteArray>{bytes({255, 251, 1, 255, 251, 1})} << QByteArray()
                                              << bytes({255, 253, 1}) << 0;
    // DO 24 is met with WONT 24 (252), and WILL 5 with DONT 5 (254).
    QTest::newRow("other options refused") << QList<QByteArray>{bytes({255, 253, 24, 255, 251, 5})} << QByteArray()
                                           << bytes({255, 252, 24, 255, 254, 5}) << 0;
    // The DO 0 confirms the offer silently, but the DONT 0 changes an agreed state and so is
    // acknowledged with WONT 0.
    QTest::newRow("binary switched off after agreeing") << QList<QByteArray>{bytes({255, 253, 0, 255, 254, 0})}
                                                        << QByteArray() << bytes({255, 252, 0}) << 0;
    // The rate is four bytes, highest first: 0x0001C200 is 65536 + 49664 = 115200.
    QTest::newRow("server reports its baud rate")
        << QList<QByteArray>{bytes({255, 250, 44, 101, 0x00, 0x01, 0xC2, 0x00, 255, 240, 'o', 'k'})} << bytes({'o', 'k'})
        << QByteArray() << 115200;
    // The 255 pair counts as one value byte even across the cut, giving 0, 0, 255, 0, which is
    // 0xFF00.
    QTest::newRow("report with a doubled IAC, cut")
        << QList<QByteArray>{bytes({255, 250, 44, 101, 0, 0, 255}), bytes({255, 0, 255, 240, 'z'})} << bytes({'z'})
        << QByteArray() << 0xFF00;
    QTest::newRow("line and modem state reports dropped")
        << QList<QByteArray>{bytes({255, 250, 44, 106, 0x60, 255, 240, 255, 250, 44, 107, 0xB0, 255, 240, 'q'})}
        << bytes({'q'}) << QByteArray() << 0;
    // 241 and 249 are complete in two bytes, so the letter after each is data, not an option
    // number.
    QTest::newRow("commands without option skipped") << QList<QByteArray>{bytes({255, 241, 'a', 255, 249, 'b'})}
                                                     << bytes({'a', 'b'}) << QByteArray() << 0;
    // Inside a subnegotiation 255 may be followed only by 255 or 240. Here x ends it and is
    // swallowed, z is data again, and no rate is taken.
    QTest::newRow("malformed subnegotiation dropped") << QList<QByteArray>{bytes({255, 250, 44, 101, 255, 'x', 'z'})}
                                                      << bytes({'z'}) << QByteArray() << 0;
}

void TelnetCodecTest::receive() {
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, answer);
    QFETCH(int, serverBaud);

    TelnetCodec codec;
    // The offers must be made first, since the rows expect replies to them to be recognised. The
    // returned bytes are left out of gotAnswer.
    codec.greeting();
    TelnetCodec::Bytes gotData, gotAnswer;
    for (const QByteArray& piece : pieces) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(piece.constData());
        // Output is appended to both buffers, so they hold the totals over all pieces.
        codec.receive({p, static_cast<std::size_t>(piece.size())}, gotData, gotAnswer);
    }
    QCOMPARE(toArray(gotData), data);
    QCOMPARE(toArray(gotAnswer), answer);
    // Agreement is expected exactly in the rows whose answer carries the settings.
    QCOMPARE(codec.serialControlAgreed(), answer.contains(kSettings));
    QCOMPARE(static_cast<int>(codec.serverBaudRate()), serverBaud);
}

QTEST_GUILESS_MAIN(TelnetCodecTest)
#include "telnet_codec_test.moc"
