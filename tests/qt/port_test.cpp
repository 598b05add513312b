// The port as the operator meets it beyond the four COM entries: the "Serial device..." entry and its
// dialog, assignments remembered per user (the command line winning for a run), the devices listed
// under their stable names, and panel 8's tool tip saying why a port is not open and what to do; and
// the serial device's bytes both ways and its going away.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "port/CommPortDriver.h"
#include "port/DeviceDialog.h"
#include "port/DeviceList.h"
#include "port/PortAssignments.h"
#include "port/SerialDevice.h"
#include "port/TimedPauser.h"
#include "programs/varda/PortWiring.h"
#include "tests/support/Fakes.h"
#include "window/FormControls.h"
#include "window/TForm1.h"

using namespace varda;

namespace {

// A pseudo-terminal: its slave path opens as a serial device.
struct Pty {
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process. The
    // initializer runs before the constructor body, which can therefore already test the
    // descriptor.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    Pty() {
        // The slave can be opened only after grantpt() and then unlockpt() have succeeded on the
        // master. A failure ends the whole program, because a check macro here would merely return
        // from the constructor and let the test go on.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) qFatal("no pty");
    }
    // Closing the master hangs up the slave, which is how a test makes the device go away.
    ~Pty() { ::close(master); }
    // ptsname() hands out a buffer that its next call overwrites, so the path is copied into a
    // string at once.
    QString path() const { return QString::fromLocal8Bit(ptsname(master)); }
};

// The window on the real serial adapter, wired as the program wires it, with its own settings file.
struct Station {
    // The order of the members matters. The pauser and the form hold on to the port and so come
    // after it, and the settings come after the directory: destruction runs backwards, so the
    // settings are written out while their directory still exists.
    QTemporaryDir dir;
    CommPortDriver port;
    TimedPauser pauser{port};
    test::FakeFiles files;
    QSettings settings{dir.filePath(QStringLiteral("varda.conf")), QSettings::IniFormat};
    TForm1 form{port, pauser, files};

    Station() {
        form.timer1().stop();
        connectPort(port, form, settings);
    }
    QString panel(int n) const { return QString::fromStdString(form.panelText(n)); }
    QString tip(int n) const { return form.controls().panel(n)->toolTip(); }
    // Finds an action by its object name, as listed in the menu test below. An unknown name gives
    // null, which callers use unchecked.
    QAction* action(const char* name) const { return form.findChild<QAction*>(QLatin1String(name)); }
};

// Runs `answer` on the dialog once it shows, while `open` waits in it.
void withDialog(const std::function<void(DeviceDialog&)>& answer, const std::function<void()>& open) {
    // The timer has to be queued before open() is called, since open() does not return while the
    // dialog is up. The dialog's own event loop then fires the timer, and by that time the dialog
    // is the active modal widget.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget());
        if (!dialog) qFatal("the device dialog did not show");
        // The answer has to accept or reject the dialog; otherwise open() stays in it and the test
        // does not go on.
        answer(*dialog);
    });
    open();
}

}  // namespace

// Holds no state between tests: each builds the objects it needs, so the order of the slots does
// not matter. A slot whose name ends in _data fills the rows for the test of the same name, which
// then runs once per row.
class PortTest : public QObject {
    Q_OBJECT
private slots:
    void menuKeepsTheComEntriesAndAddsOneBelow();
    void dialogAssignsSelectsAndRemembers();
    void cancelledDialogChangesNothing();
    void commandLineWinsForTheRun_data();
    void commandLineWinsForTheRun();
    void stableNamesFirst();
    void failedOpenIsClassified_data();
    void failedOpenIsClassified();
    void panelTipsSayWhatToDo_data();
    void panelTipsSayWhatToDo();
    void serialDeviceCarriesBytesAndReportsItsLossOnce();
};

void PortTest::menuKeepsTheComEntriesAndAddsOneBelow() {
    Station s;
    QStringList names, captions;
    QString keys;
    for (const QAction* a : s.form.findChild<QMenu*>(QStringLiteral("Options1"))->actions()) {
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        captions << a->text();
        // Collects the letter after each ampersand, in lower case so that &S and &s would count as
        // the same key. "Com &1" gives 1 and "&Serial device..." gives s; a caption without an
        // ampersand, such as the separator's, adds nothing.
        if (const qsizetype amp = a->text().indexOf(u'&'); amp >= 0) keys += a->text().at(amp + 1).toLower();
    }
    QCOMPARE(names, (QStringList{"N1", "N2", "FastUp1", "FastDown1", "RX1", "TX1", "Com11", "Com21", "Com31", "Com41",
                                 "-", "SerialDevice1"}));
    // Six entries precede the COM ones, so positions 6 to 9 are the four captions wanted.
    QCOMPARE(captions.mid(6, 4), (QStringList{"Com &1", "Com &2", "Com &3", "Com &4"}));
    QCOMPARE(captions.last(), QStringLiteral("&Serial device..."));
    for (const QChar key : keys) QVERIFY2(keys.count(key) == 1, qPrintable(QStringLiteral("accelerator %1 twice").arg(key)));
    // Each COM entry names its device in its tool tip.
    QCOMPARE(s.action("Com31")->toolTip(), CommPortDriver::platformDevice(3));
}

void PortTest::dialogAssignsSelectsAndRemembers() {
    Pty pty;
    Station s;
    withDialog(
        [&pty](DeviceDialog& dialog) {
            auto* port = dialog.findChild<QComboBox*>(QStringLiteral("port"));
            // With no port chosen yet the dialog proposes COM 2, shown together with the device it
            // stands for now.
            QCOMPARE(port->currentText(), QStringLiteral("COM 2    ") + CommPortDriver::platformDevice(2));
            // The index counts from zero, so 2 is COM 3.
            port->setCurrentIndex(2);
            dialog.findChild<QLineEdit*>(QStringLiteral("device"))->setText(pty.path());
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        },
        [&s] { s.action("SerialDevice1")->trigger(); });

    // As a click on "Com &3": ticked, named in panel 7, opened.
    QVERIFY(s.form.tick(Ctl::Com31));
    QCOMPARE(s.panel(7), QStringLiteral("COM 3"));
    // The terminal opens but nothing answers on it. A port that fails to open reads "DSP not
    // connected" instead.
    QCOMPARE(s.panel(8), QStringLiteral("unknown device connected"));
    QVERIFY(s.port.isOpen());
    QCOMPARE(s.action("Com31")->toolTip(), pty.path());
    QCOMPARE(s.tip(7), QStringLiteral("COM 3 stands for ") + pty.path());

    // The next start maps port 3 to it again.
    CommPortDriver next;
    QSettings reread(s.settings.fileName(), QSettings::IniFormat);
    // The empty list means no device from the command line, so what port 3 gets can come only from
    // the settings.
    assignDevices(reread, {}, next);
    QCOMPARE(next.devicePath(3), pty.path());
    // Port 2 was proposed in the dialog but not assigned, so it keeps the platform's device.
    QCOMPARE(next.devicePath(2), CommPortDriver::platformDevice(2));
}

void PortTest::cancelledDialogChangesNothing() {
    Station s;
    withDialog(
        [](DeviceDialog& dialog) {
            // The text is changed before the dialog is rejected, so the checks below show that an
            // edit is dropped and not merely that nothing was typed.
            dialog.findChild<QLineEdit*>(QStringLiteral("device"))->setText(QStringLiteral("/dev/ttyUSB7"));
            dialog.reject();
        },
        [&s] { s.action("SerialDevice1")->trigger(); });
    QCOMPARE(s.port.devicePath(2), CommPortDriver::platformDevice(2));
    QVERIFY(s.settings.allKeys().isEmpty());
    // An attempt to open a port would have replaced this text, whether it succeeded or failed.
    QCOMPARE(s.panel(8), QStringLiteral("software"));
}

void PortTest::commandLineWinsForTheRun_data() {
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("used");

    QTest::newRow("remembered only") << "/dev/serial/by-id/usb-board" << "" << "/dev/serial/by-id/usb-board";
    QTest::newRow("command line wins") << "/dev/serial/by-id/usb-board" << "socket://shack:3333" << "socket://shack:3333";
    QTest::newRow("neither: the platform's") << "" << "" << CommPortDriver::platformDevice(4);
}

void PortTest::commandLineWinsForTheRun() {
    QFETCH(QString, remembered);
    QFETCH(QString, commandLine);
    QFETCH(QString, used);

    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("varda.conf")), QSettings::IniFormat);
    if (!remembered.isEmpty()) rememberDevice(settings, 4, remembered);
    CommPortDriver port;
    // The list goes by position, first entry for port 1, so the fourth one is for port 4, the port
    // this test remembers and reads back.
    assignDevices(settings, {QString(), QString(), QString(), commandLine}, port);
    QCOMPARE(port.devicePath(4), used);
    QCOMPARE(rememberedDevice(settings, 4), remembered);  // the command line is not remembered
}

// The devices go in unsorted. One with a stable link is listed first and under that link; the
// others follow by name with their numbers compared as numbers, so ttyS2 comes before ttyS10,
// where plain text order would put it after.
void PortTest::stableNamesFirst() {
    QTemporaryDir dev;
    QVERIFY(dev.isValid());
    QDir(dev.path()).mkpath(QStringLiteral("serial/by-id"));
    std::vector<PresentDevice> found;
    for (const char* name : {"ttyS10", "ttyACM1", "ttyUSB0", "ttyS2"}) {
        const QString path = dev.filePath(QLatin1String(name));
        // Opening for writing creates an empty file, which is enough for the link below to have a
        // target.
        QFile(path).open(QIODevice::WriteOnly);
        found.push_back({path, path, QStringLiteral("desc"), QStringLiteral("maker"), QStringLiteral("sn")});
    }
    const QString stable = dev.filePath(QStringLiteral("serial/by-id/usb-Maker_Board_1234-if00-port0"));
    QVERIFY(QFile::link(dev.filePath(QStringLiteral("ttyUSB0")), stable));

    QStringList order;
    for (const PresentDevice& d : withStableNames(found, dev.filePath(QStringLiteral("serial/by-id")))) order << d.path;
    // Four devices in, four out: ttyUSB0 appears only as its stable name and not a second time
    // under its own.
    QCOMPARE(order, (QStringList{stable, dev.filePath(QStringLiteral("ttyACM1")), dev.filePath(QStringLiteral("ttyS2")),
                                 dev.filePath(QStringLiteral("ttyS10"))}));
}

// Each row gives the error and what is known of the access to the device, then the problem
// expected, words the advice must contain and words it must not. A permission error alone does not
// settle the case; the access flags tell its three rows apart.
void PortTest::failedOpenIsClassified_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("readWrite");
    QTest::addColumn<bool>("groupPending");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("advice");
    QTest::addColumn<QString>("notInAdvice");

    const int notFound = QSerialPort::DeviceNotFoundError, denied = QSerialPort::PermissionError;
    QTest::newRow("no such device") << notFound << false << false << false << int(PortProblem::NoSuchDevice)
                                    << "There is no device /dev/ttyUSB0" << "";
    QTest::newRow("not in the group") << denied << true << false << false << int(PortProblem::PermissionDenied)
                                      << "belongs to the group dialout. Join it with\n    sudo usermod -aG dialout $USER\n"
                                         "then log out and in again." << "";
    // A session takes its groups at login, so a user who has already joined needs a new login, and
    // repeating the usermod command would not help.
    QTest::newRow("joined, not yet in this session") << denied << true << false << true << int(PortProblem::PermissionDenied)
                                                     << "log out and in again" << "usermod";
    // The user may read and write the device and the open was still denied, so the refusal comes
    // from another holder and not from missing rights.
    QTest::newRow("held by another program") << denied << true << true << false << int(PortProblem::Busy)
                                             << "another program holds it" << "usermod";
    QTest::newRow("anything else: the system's words") << int(QSerialPort::OpenError) << true << true << false
                                                        << int(PortProblem::Other) << "/dev/ttyUSB0: words" << "";
}

void PortTest::failedOpenIsClassified() {
    QFETCH(int, error);
    QFETCH(bool, exists);
    QFETCH(bool, readWrite);
    QFETCH(bool, groupPending);
    QFETCH(int, problem);
    QFETCH(QString, advice);
    QFETCH(QString, notInAdvice);

    // The access is made up by hand, so the outcome does not depend on the account or the devices
    // of the machine running the test.
    const SerialDevice::Access access{exists, readWrite, QStringLiteral("dialout"), groupPending};
    const PortProblem got = SerialDevice::classify(static_cast<QSerialPort::SerialPortError>(error), access);
    QCOMPARE(int(got), problem);
    // The last field carries the system's own words, which the advice shows only to be expected in
    // the row for unclassified errors.
    const PortStatus status{PortStatus::State::Closed, got, QStringLiteral("/dev/ttyUSB0"), access.group, groupPending,
                            QStringLiteral("words")};
    const QString text = portAdvice(status);
    QVERIFY2(text.contains(advice), qPrintable(text));
    if (!notInAdvice.isEmpty()) QVERIFY2(!text.contains(notInAdvice), qPrintable(text));
}

void PortTest::panelTipsSayWhatToDo_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("panel8");
    QTest::addColumn<QString>("tip");

    QTest::newRow("a pseudo-terminal opens") << "pty" << "unknown device connected" << "is open.";
    QTest::newRow("no such device") << "missing" << "DSP not connected" << "There is no device /dev/varda-no-such-port.";
    QTest::newRow("device busy") << "busy" << "DSP not connected" << "is busy: another program holds it";
    QTest::newRow("a server listening") << "server" << "unknown device connected" << "is open.";
    QTest::newRow("nothing listening") << "refused" << "DSP not connected" << "refused the connection on port";
    QTest::newRow("not a network address") << "bad" << "DSP not connected" << "is not a network address";
}

// Every row sets up the terminal, the holder and the server; the kind decides which of them the
// device name points to and what state they are in.
void PortTest::panelTipsSayWhatToDo() {
    QFETCH(QString, kind);
    QFETCH(QString, panel8);
    QFETCH(QString, tip);

    Pty pty;
    SerialDevice holder;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QString device = pty.path();
    if (kind == QLatin1String("missing")) device = QStringLiteral("/dev/varda-no-such-port");
    // A serial port is opened for exclusive use. The holder is declared before the station and so
    // keeps the terminal until the station is gone.
    if (kind == QLatin1String("busy")) QVERIFY(holder.open(pty.path()));
    if (kind == QLatin1String("server") || kind == QLatin1String("refused")) {
        device = QStringLiteral("socket://127.0.0.1:%1").arg(server.serverPort());
    }
    // The port number has to be taken before this, as a closed server no longer has one. The
    // address then names a port where nobody listens.
    if (kind == QLatin1String("refused")) server.close();
    if (kind == QLatin1String("bad")) device = QStringLiteral("socket://127.0.0.1");

    Station s;
    // The mapping must come before the click, which opens whatever port 4 stands for at that
    // moment.
    s.port.mapPort(4, device);
    s.action("Com41")->trigger();
    // A network open returns while still connecting, so the panel and its tip settle only after
    // events have run; hence the retrying checks.
    QTRY_COMPARE(s.panel(8), panel8);
    QTRY_VERIFY2(s.tip(8).contains(tip), qPrintable(s.tip(8)));
    QCOMPARE(s.tip(7), QStringLiteral("COM 4 stands for ") + device);
}

void PortTest::serialDeviceCarriesBytesAndReportsItsLossOnce() {
    // Held by pointer so that the master can be closed in the middle of the test.
    auto pty = std::make_unique<Pty>();
    SerialDevice device;
    QVERIFY(device.open(pty->path()));
    std::vector<std::uint8_t> got;
    int reads = 0, oversized = 0, lost = 0;
    connect(&device, &PortDevice::received, this, [&](const std::uint8_t* data, int size) {
        ++reads;
        if (size < 1 || size > PortDevice::kMaxRead) ++oversized;
        got.insert(got.end(), data, data + size);
    });
    connect(&device, &PortDevice::lost, this, [&lost] { ++lost; });

    // More than one read holds, every byte value, in order; written in pieces the system's buffer takes.
    std::vector<std::uint8_t> line(3 * PortDevice::kMaxRead + 17);
    // Since 7 is odd, 256 bytes in a row take every value once. The second term shifts each block
    // by one: byte 0 is 0 and byte 256 is 1793, which wraps to 1, so a lost or repeated block
    // would show.
    for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    for (std::size_t at = 0; at < line.size(); at += 1000) {
        const std::size_t piece = std::min<std::size_t>(1000, line.size() - at);
        QCOMPARE(::write(pty->master, line.data() + at, piece), static_cast<ssize_t>(piece));
        // Waiting until each piece has arrived empties the buffer before the next write, so that
        // each write can take its piece whole.
        QTRY_COMPARE(got.size(), at + piece);
    }
    QVERIFY(got == line);
    QVERIFY(reads >= 4);
    QCOMPARE(oversized, 0);

    // Each byte sent goes out as it is sent, in order.
    for (const std::uint8_t b : {0x00, 0x09, 0xFF, 0x00}) device.send(b);
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, 16> buffer{};
    pollfd readable{pty->master, POLLIN, 0};
    // No Qt events run in this thread while it polls, so the bytes have to leave without the event
    // loop's help. The loop ends at four bytes, or when two seconds pass with nothing to read.
    while (out.size() < 4 && ::poll(&readable, 1, 2000) == 1) {
        const ssize_t n = ::read(pty->master, buffer.data(), buffer.size());
        if (n <= 0) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    }
    QCOMPARE(out, (std::vector<std::uint8_t>{0x00, 0x09, 0xFF, 0x00}));

    // The other side goes away: the device closes and says so once, and nothing spins.
    pty.reset();
    QTRY_COMPARE(lost, 1);
    QVERIFY(!device.isOpen());
    QCOMPARE(int(device.status().problem), int(PortProblem::Vanished));
    // Lets the event loop run a while longer, so that a second report would have time to arrive.
    QTest::qWait(50);
    QCOMPARE(lost, 1);
    device.send(0x01);  // nothing happens on a closed device
}

// The window and the dialog are widgets and need a full QApplication, which the guiless variant of
// this macro does not create.
QTEST_MAIN(PortTest)
#include "port_test.moc"
