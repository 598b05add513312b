// The logbook beside the window, on real parts: the Log QSO dialog as the menu opens it, its file read
// back by an independent ADIF reader, rigctld's dummy radio for the frequency (and rigctld gone or
// broken), a disk that fills up, the worked-before marks, the logbook table, and a real UDP consumer
// of the loggers' messages.
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QUdpSocket>

#include <csignal>
#include <sys/resource.h>

#include "extras/LogExtras.h"
#include "extras/LogQsoDialog.h"
#include "extras/LogbookWindow.h"
#include "extras/RadioClient.h"
#include "extras/WaterfallWindow.h"
#include "logbook/AdifReader.h"
#include "logbook/AdifWriter.h"
#include "tests/support/qt/ExtrasWindow.h"
#include "window/OutputBox.h"

using namespace varda;
using varda::test::ExtrasWindow;

// Runs the logbook against real neighbours: files on disk, rigctld and rigctl, an ADIF reader
// under Node, and a UDP listener, each started by the test that needs it. A typical dialog test
// tunes an ExtrasWindow, puts a call into a field, opens the Log QSO dialog, accepts it and reads
// the file back. Saving and radio answers arrive through the event loop, so such checks use the
// QTRY macros, which keep it turning. Modal boxes block their caller, so their answer is scheduled
// before the action that opens them. SIGXFSZ has to be ignored before the test that limits the
// file size, which initTestCase does for the whole run.
class LogbookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dialogPrefillsAndEnterSaves();
    void escapeCancels();
    void independentReaderReadsWhatWeWrote_data();
    void independentReaderReadsWhatWeWrote();
    void rigctldGivesTheDialFrequency();
    void radioTroubleLeavesANote_data();
    void radioTroubleLeavesANote();
    void fullDiskKeepsEarlierRecords();
    void fullDiskShowsTheError();
    void deleteKeepsWhatItDoesNotUnderstand();
    void workedBeforeMarks();
    void logbookTable();
    void udpDaemonPrintsTheQso();
};

namespace {

std::vector<std::uint8_t> bytes(const QByteArray& text) { return {text.begin(), text.end()}; }

// A free TCP or UDP port on the loopback, found by binding to port 0.
quint16 freePort() {
    // The probe closes when the function returns, and that is what lets another program bind the
    // number afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString required(const QString& program) {
    const QString path = QStandardPaths::findExecutable(program);
    // qFatal ends the whole run and not just one test, so callers can use the returned path
    // without checking it.
    if (path.isEmpty()) qFatal("%s is missing: tools/install-deps.sh installs it", qPrintable(program));
    return path;
}

// Finds an edit by its object name. It returns a reference, so there is no null to hand back, and
// a missing field stops the run with the name in the message.
QLineEdit& field(QWidget& dialog, const char* name) {
    auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!edit) qFatal("no field %s", name);
    return *edit;
}

QString note(QWidget& dialog) { return dialog.findChild<QLabel*>(QStringLiteral("radioNote"))->text(); }

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty one, so callers compare
    // with content they expect.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

AdifRead readFile(const QString& path) {
    QFile file(path);
    // An unreadable file gives a result without records, which then fails the caller's count.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = file.readAll();
    return readAdif(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

// The window tuned to 1000 Hz in QPSK at 31.25 baud, MYCALL set, the radio on 14.070 MHz USB typed in.
void tune(ExtrasWindow& w) {
    w.window.form.setText(Ctl::MYCALL, "Q0OPR");
    // The two bytes form 0x0FA0 = 4000, and 4000 for 1000 Hz means the frame counts in quarter
    // hertz. On USB this adds to the dial: 14 070 000 + 1000 = 14 071 000 Hz, the frequency
    // expected in the tests below.
    w.receive({0x00, kStatusFrame, 0x0F, 0xA0, kStatusQpsk});  // 1000 Hz
    RadioSettings radio;
    radio.manualDialHz = 14'070'000;
    w.extras->logbook().setRadio(radio);
}

// Answers the next modal box (the question or the warning) with `button`, keeping its text.
void answerNextBox(QMessageBox::StandardButton button, QString* text = nullptr) {
    // Must be called before the action that opens the box, since that action may not return until
    // the box is closed. The timer fires inside the box's own event loop and sets itself again as
    // long as no message box is active. The box must have the given button, and the string behind
    // text must live until the answer is given.
    QTimer::singleShot(0, [button, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            answerNextBox(button, text);
            return;
        }
        // Copied before the click, because closing the box may also destroy it.
        if (text) *text = box->text();
        box->button(button)->click();
    });
}

// rigctld's dummy radio on a free loopback port, for the test's life.
struct Rigctld {
    QProcess process;
    quint16 port = freePort();
    bool start() {
        // Model 1 is Hamlib's dummy radio, which needs no hardware; -T and -t keep it on the
        // loopback at the chosen port.
        process.start(required(QStringLiteral("rigctld")),
                      {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"), QStringLiteral("127.0.0.1"),
                       QStringLiteral("-t"), QString::number(port)});
        if (!process.waitForStarted()) return false;
        // Ready once it takes a connection.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            if (probe.waitForConnected(100)) return true;
            QTest::qWait(50);
        }
        return false;
    }
    // The dial frequency as another program sets it, through rigctl.
    bool setFrequency(qint64 hz) {
        // Model 2 makes rigctl a client of a running rigctld, so the change reaches the radio from
        // outside the window. The call blocks until rigctl ends, and an exit code of 0 counts as
        // success.
        return QProcess::execute(required(QStringLiteral("rigctl")), {QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"),
                                                                      QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("F"),
                                                                      QString::number(hz)}) == 0;
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port); }
    // Waiting after the kill collects the process before its QProcess object goes. It does no harm
    // if a test has already killed rigctld.
    ~Rigctld() {
        process.kill();
        process.waitForFinished();
    }
};

}  // namespace

void LogbookTest::initTestCase() { std::signal(SIGXFSZ, SIG_IGN); }  // a file grown past its limit fails the write instead

void LogbookTest::dialogPrefillsAndEnterSaves() {
    ExtrasWindow w;
    tune(w);
    TForm1& form = w.window.form;
    // Taken before the text is received, so the dialog's start time must lie between this moment
    // and now. Taken later, it could miss a start set at the first mention of the call.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    w.receive(bytes("dl1abc de Q0OPR Q0OPR k\r"));
    // The call stands in the second call field and not in the first, and the dialog has to find it
    // there.
    form.setText(Ctl::call2, "DL1ABC");

    LogQsoDialog* dialog = w.extras->logbook().openLogQso();
    dialog->show();
    QCOMPARE(field(*dialog, "call").text(), QStringLiteral("DL1ABC"));
    QCOMPARE(field(*dialog, "frequency").text(), QStringLiteral("14.071000"));  // dial + 1000 Hz on USB
    QCOMPARE(field(*dialog, "band").text(), QStringLiteral("20m"));
    QCOMPARE(field(*dialog, "mode").text(), QStringLiteral("PSK"));
    QCOMPARE(field(*dialog, "submode").text(), QStringLiteral("QPSK31"));
    QCOMPARE(field(*dialog, "rstSent").text(), QStringLiteral("599"));
    QCOMPARE(field(*dialog, "myCall").text(), QStringLiteral("Q0OPR"));
    const std::int64_t start = dialog->qso().start;
    QVERIFY(start >= before && start <= QDateTime::currentSecsSinceEpoch());

    // A name typed in, then Enter.
    field(*dialog, "name").insert(QStringLiteral("Jürgen"));  // keyClicks types ASCII only
    // Enter is pressed in the name field and not on a button, so it must save from within an edit.
    // The dialog closes at once while the record may follow a little later, hence the retrying
    // check on the log.
    QTest::keyClick(&field(*dialog, "name"), Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    QTRY_COMPARE(w.extras->logbook().file().log().size(), std::size_t{1});

    const AdifRead read = readFile(w.extras->logbook().file().path());
    QCOMPARE(read.qsos.size(), std::size_t{1});
    QCOMPARE(read.qsos[0].call, std::string("DL1ABC"));
    QCOMPARE(read.qsos[0].frequencyHz, std::int64_t{14'071'000});
    QCOMPARE(read.qsos[0].submode, std::string("QPSK31"));
    // The umlaut is written as two ASCII letters, so the name in the file differs from the one
    // typed.
    QCOMPARE(read.qsos[0].name, std::string("Juergen"));
    QCOMPARE(read.qsos[0].start, start);
    // In the log in memory too, and the next start reads it back.
    QVERIFY(w.extras->logbook().file().log().workedBefore("DL1ABC", "20m", "QPSK31") == 1);
    // Starts the extras again on the same file; the one record must come from disk and not appear
    // twice.
    w.start();
    QCOMPARE(w.extras->logbook().file().log().size(), std::size_t{1});
}

void LogbookTest::escapeCancels() {
    ExtrasWindow w;
    tune(w);
    w.window.form.setText(Ctl::call1, "K1AB");
    LogQsoDialog* dialog = w.extras->logbook().openLogQso();
    dialog->show();
    QTest::keyClick(&field(*dialog, "call"), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    // Gives a save that was wrongly queued the time to run. Nothing has been logged before, so
    // even the file itself must not exist.
    QTest::qWait(50);
    QVERIFY(!QFile::exists(w.extras->logbook().file().path()));
}

void LogbookTest::independentReaderReadsWhatWeWrote_data() {
    QTest::addColumn<QString>("submode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("readName");
    QTest::addColumn<QString>("readComment");
    for (const char* submode : {"PSK31", "QPSK31", "PSK63", "QPSK63", "PSK125", "QPSK125"}) {
        QTest::newRow(submode) << submode << "Hans" << "tnx" << "Hans" << "tnx";
    }
    QTest::newRow("umlauts") << "PSK31" << "Jürgen Großmann" << "" << "Juergen Grossmann" << "";
    // The comment contains the mark that ends a record. ADIF gives each field's length in its tag,
    // so a reader that honours the length passes over it.
    QTest::newRow("angles") << "PSK31" << "Ann" << "<EOR> <b>73</b> a:b" << "Ann" << "<EOR> <b>73</b> a:b";
    QTest::newRow("2000 characters") << "PSK31" << "Bo" << QString(2000, u'z') << "Bo" << QString(2000, u'z');
    // 1999 letters and one umlaut are 2000 characters as typed but 2001 as written. The length in
    // the tag must be taken after the replacement, or the reader would cut off the last letter.
    QTest::newRow("umlauts in a long comment") << "PSK31" << "Bo" << QString(1999, u'z') + u'ä' << "Bo" << QString(1999, u'z') + "ae";
}

void LogbookTest::independentReaderReadsWhatWeWrote() {
    QFETCH(QString, submode);
    QFETCH(QString, name);
    QFETCH(QString, comment);
    QFETCH(QString, readName);
    QFETCH(QString, readComment);
    const QString packages = qEnvironmentVariable("VARDA_ADIF_READER_DIR");
    if (packages.isEmpty()) QFAIL("VARDA_ADIF_READER_DIR is not set: run this through ctest, which installs adif-parser-ts there");

    QTemporaryDir dir;
    LogFile file(dir.filePath(QStringLiteral("log.adi")));
    Qso q;
    q.call = "DL1ABC";
    // These seconds are 2026-12-16 18:20:01 UTC. With 300 added for the end, the reader must give
    // 182001 and 182501, whatever time zone the machine is in.
    q.start = 1'797'445'201;
    q.end = q.start + 300;
    q.frequencyHz = 14'071'000;
    q.band = "20m";
    q.submode = submode.toStdString();
    q.name = name.toStdString();
    q.comment = comment.toStdString();
    q.myCall = "Q0OPR";
    QVERIFY(file.append(q));
    q.call = "K1AB";  // a second record behind the first: the first's lengths must hold
    QVERIFY(file.append(q));

    QProcess node;
    // The environment has to be set before start. NODE_PATH lets the script find the parser in a
    // folder outside its own.
    node.setProcessEnvironment([&] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NODE_PATH"), packages + QStringLiteral("/node_modules"));
        return env;
    }());
    node.start(required(QStringLiteral("node")), {QStringLiteral(VARDA_READ_ADIF_JS), file.path()});
    QVERIFY(node.waitForFinished(30000));
    // Checked before the output is parsed, so a script error shows its own message and not a row
    // of empty fields.
    QVERIFY2(node.exitCode() == 0, node.readAllStandardError().constData());
    const QJsonObject read = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    QCOMPARE(read[u"header"][u"adif_ver"].toString(), QStringLiteral("3.1.4"));
    QCOMPARE(read[u"header"][u"programid"].toString(), QStringLiteral("Varda"));
    const QJsonArray records = read[u"records"].toArray();
    QCOMPARE(records.size(), 2);
    const QJsonObject r = records[0].toObject();
    QCOMPARE(r[u"call"].toString(), QStringLiteral("DL1ABC"));
    QCOMPARE(r[u"qso_date"].toString(), QStringLiteral("20261216"));
    QCOMPARE(r[u"time_on"].toString(), QStringLiteral("182001"));
    QCOMPARE(r[u"time_off"].toString(), QStringLiteral("182501"));
    QCOMPARE(r[u"freq"].toString(), QStringLiteral("14.071000"));
    QCOMPARE(r[u"band"].toString(), QStringLiteral("20m"));
    QCOMPARE(r[u"mode"].toString(), QStringLiteral("PSK"));
    QCOMPARE(r[u"submode"].toString(), submode);
    // The test leaves the report unset, so 599 comes from the default of Qso.
    QCOMPARE(r[u"rst_sent"].toString(), QStringLiteral("599"));
    QCOMPARE(r[u"name"].toString(), readName);
    QCOMPARE(r[u"comment"].toString(), readComment);
    QCOMPARE(r[u"station_callsign"].toString(), QStringLiteral("Q0OPR"));
    QCOMPARE(records[1].toObject()[u"call"].toString(), QStringLiteral("K1AB"));
}

void LogbookTest::rigctldGivesTheDialFrequency() {
    Rigctld rig;
    QVERIFY(rig.start());
    QVERIFY(rig.setFrequency(7'040'000));
    ExtrasWindow w;
    tune(w);
    RadioSettings radio;
    radio.rigOn = true;
    radio.rigAddress = rig.address();
    // On the lower sideband the tone is subtracted: 7 040 000 - 1000 = 7 039 000 Hz. After the
    // retuning below it is 7 041 500 - 1000 = 7 040 500 Hz, which is what the file must hold at
    // the end.
    radio.usb = false;
    w.extras->logbook().setRadio(radio);
    w.window.form.setText(Ctl::call1, "G4ABC");

    LogQsoDialog* dialog = w.extras->logbook().openLogQso();
    dialog->show();
    // The answer comes over a socket after the dialog is open, so the dial field is polled; the
    // frequency and band follow from it.
    QTRY_COMPARE(field(*dialog, "dial").text(), QStringLiteral("7.040000"));
    QCOMPARE(field(*dialog, "frequency").text(), QStringLiteral("7.039000"));  // LSB: dial - 1000 Hz
    QCOMPARE(field(*dialog, "band").text(), QStringLiteral("40m"));

    // Another program retunes the radio; asked again, the dialog follows. Then rigctld dies mid-dialog.
    QVERIFY(rig.setFrequency(7'041'500));
    dialog->readRadio();
    QTRY_COMPARE(field(*dialog, "dial").text(), QStringLiteral("7.041500"));
    rig.process.kill();
    // Waits until the process is gone, so that the next request meets a closed port and gets a
    // refusal.
    QVERIFY(rig.process.waitForFinished());
    dialog->readRadio();
    QTRY_VERIFY(note(*dialog).contains(QStringLiteral("refused")));
    QCOMPARE(field(*dialog, "dial").text(), QStringLiteral("7.041500"));  // the last frequency known stays
    dialog->accept();
    QTRY_COMPARE(w.extras->logbook().file().log().size(), std::size_t{1});

    const AdifRead read = readFile(w.extras->logbook().file().path());
    QCOMPARE(read.qsos.size(), std::size_t{1});
    QCOMPARE(read.qsos[0].frequencyHz, std::int64_t{7'040'500});
    QCOMPARE(read.qsos[0].band, std::string("40m"));
}

void LogbookTest::radioTroubleLeavesANote_data() {
    QTest::addColumn<QByteArray>("reply");  // what a fake rigctld answers; empty: nothing
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("note");
    // Nothing listens on the port, so the connection itself fails. In the row named silent the
    // connection succeeds and no answer follows, which ends in the time limit instead.
    QTest::newRow("down") << QByteArray() << false << "refused";
    QTest::newRow("garbage") << QByteArray("<html>\n") << true << "answered \"<html>\", not a frequency";
    QTest::newRow("no radio") << QByteArray("RPRT -11\n") << true << "reports error -11";
    QTest::newRow("silent") << QByteArray() << true << "did not answer within 2 s";
}

void LogbookTest::radioTroubleLeavesANote() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, listening);
    QFETCH(QString, note);
    QTcpServer server;
    quint16 port = freePort();
    if (listening) {
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        port = server.serverPort();
        connect(&server, &QTcpServer::newConnection, &server, [&server, reply] {
            QTcpSocket* socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, reply] {
                socket->readAll();
                if (!reply.isEmpty()) socket->write(reply);
            });
        });
    }
    ExtrasWindow w;
    tune(w);
    RadioSettings radio;
    radio.rigOn = true;
    radio.rigAddress = QStringLiteral("127.0.0.1:%1").arg(port);
    w.extras->logbook().setRadio(radio);

    QElapsedTimer opened;
    opened.start();
    LogQsoDialog* dialog = w.extras->logbook().openLogQso();
    dialog->show();
    // In the silent row a dialog that waited for the radio would need the full time limit to open,
    // so half of it separates the two cases.
    QVERIFY2(opened.elapsed() < RadioClient::kTimeoutMs / 2, "the dialog opens without waiting for the radio");
    // The leading colons reach the helper function, which the local string of the same name hides.
    // The 5 s leave room for the radio's limit of 2 s.
    QTRY_VERIFY2_WITH_TIMEOUT(::note(*dialog).contains(note), qPrintable(::note(*dialog)), 5000);
    // The dial frequency typed in last stays usable.
    QCOMPARE(field(*dialog, "frequency").text(), QStringLiteral("14.071000"));
    dialog->reject();
}

void LogbookTest::fullDiskKeepsEarlierRecords() {
    QTemporaryDir dir;
    LogFile file(dir.filePath(QStringLiteral("log.adi")));
    Qso q;
    q.call = "DL1ABC";
    q.start = q.end = 1'797'445'201;
    q.band = "20m";
    q.submode = "PSK31";
    QVERIFY(file.append(q));
    q.call = "K1AB";
    QVERIFY(file.append(q));
    QFile written(file.path());
    const qint64 size = written.size();

    // The disk fills up in the middle of the next record: the system takes part of it, then refuses.
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // The file may grow by 20 bytes, while the next record has a comment of 200, so the write must
    // break off inside it. The hard limit is left alone, because an ordinary process could not
    // raise it again.
    const rlimit full{static_cast<rlim_t>(size + 20), limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    q.call = "G4ABC";
    q.comment = std::string(200, 'x');
    const bool appended = file.append(q);
    // Lifted before any check: a failing QVERIFY leaves the function at once, and the limit would
    // stay in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &limit);
    QVERIFY(!appended);
    QVERIFY(!file.error().isEmpty());
    // Equal sizes mean that the part already written was taken off again. Left in place, it would
    // run into the next record.
    QCOMPARE(written.size(), size);  // no half record
    QCOMPARE(file.log().size(), std::size_t{2});
    const AdifRead read = readFile(file.path());
    QCOMPARE(read.qsos.size(), std::size_t{2});
    QCOMPARE(read.rejected, std::size_t{0});

    // Room again: the next record goes in whole behind the earlier ones.
    QVERIFY(file.append(q));
    QCOMPARE(readFile(file.path()).qsos.size(), std::size_t{3});
}

void LogbookTest::deleteKeepsWhatItDoesNotUnderstand() {
    // A log edited by hand or by another program: a record without a call, a field of its own.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.adi"));
    QFile edited(path);
    QVERIFY(edited.open(QIODevice::WriteOnly));
    const QByteArray header = "kept as written <EOH>\n";
    const QByteArray first = "<CALL:6>DL1ABC <QSO_DATE:8>20231114 <TIME_ON:4>2214 <BAND:3>20m <MODE:3>PSK <GRIDSQUARE:4>JO62 <EOR>\n";
    const QByteArray stray = "<QSO_DATE:8>20231114 <TIME_ON:4>2220 <BAND:3>20m <MODE:3>PSK <EOR>\n";
    const QByteArray second = "<CALL:4>K1AB <QSO_DATE:8>20231114 <TIME_ON:4>2230 <BAND:3>40m <MODE:3>PSK <EOR>\n";
    edited.write(header + first + stray + second);
    edited.close();

    LogFile file(path);
    QVERIFY(file.load());
    QCOMPARE(file.log().size(), std::size_t{2});
    // The number counts the contacts in the log and not the records in the file. The stray record
    // without a call is not counted, so 1 means K1AB, which is the third record on disk.
    QVERIFY(file.remove(1));
    QCOMPARE(readAll(path), header + first + stray);  // only K1AB's bytes are gone
    QVERIFY(file.remove(0));
    QCOMPARE(readAll(path), header + stray);
    QCOMPARE(file.log().size(), std::size_t{0});
}

void LogbookTest::fullDiskShowsTheError() {
    ExtrasWindow w;
    tune(w);
    // The log's place is a device that is always full.
    QDir().mkpath(QFileInfo(w.extras->logbook().file().path()).absolutePath());
    // A write to /dev/full fails with the error for a full disk, while opening it works. The
    // folder is created first because the link needs a place to stand.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), w.extras->logbook().file().path()));
    w.window.form.setText(Ctl::call1, "K1AB");
    LogQsoDialog* dialog = w.extras->logbook().openLogQso();
    QString shown;
    // Scheduled before accept, as the warning may hold the program in its own event loop. The text
    // it showed is kept for the check below.
    answerNextBox(QMessageBox::Ok, &shown);
    dialog->accept();
    QTRY_VERIFY(!shown.isEmpty());
    QVERIFY2(shown.contains(QStringLiteral("not logged")) && shown.contains(QStringLiteral("No space")), qPrintable(shown));
    QCOMPARE(w.extras->logbook().file().log().size(), std::size_t{0});
}

void LogbookTest::workedBeforeMarks() {
    ExtrasWindow w;
    // A log from an earlier session, read at the start.
    {
        QDir().mkpath(QFileInfo(w.extras->logbook().file().path()).absolutePath());
        // The file object ends with this block, which closes and flushes the log before start
        // reads it.
        QFile log(w.extras->logbook().file().path());
        QVERIFY(log.open(QIODevice::WriteOnly));
        Qso q;
        q.call = "DL1ABC";
        q.start = q.end = 1'700'000'000;
        q.band = "20m";
        q.submode = "QPSK31";
        log.write((adifHeader("1.2", q.start) + adifRecord(q)).c_str());
        q.call = "G4ABC";
        // Time and submode stay those of the first contact, so the band alone decides that G4ABC
        // gets no mark on 20 m.
        q.band = "40m";  // another band: not worked on 20 m
        log.write(adifRecord(q).c_str());
    }
    w.start();
    tune(w);
    w.extras->callsignsEntry().trigger();
    TForm1& form = w.window.form;
    QVERIFY(w.window.showActive());
    w.receive(bytes("CQ de G4ABC DL1ABC k\r"));

    auto& box = *w.window.find<OutputBox>(QStringLiteral("OUTPUT"));
    const QTextBlock line = box.document()->firstBlock();
    const auto doubleClick = [&](const QString& word) {
        QTextCursor at(line);
        // One position past the start of the word lies inside it, so the double click hits the
        // word and not the blank before it.
        at.setPosition(line.position() + static_cast<int>(line.text().indexOf(word)) + 1);
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, box.cursorRect(at).center());
    };
    const auto formatAt = [&](const QString& word) {
        QTextCursor at(line);
        at.setPosition(line.position() + static_cast<int>(line.text().indexOf(word)) + 1);
        // charFormat describes the character before the cursor. The one added to the position
        // therefore yields the format of the word's first letter; without it, that of the blank in
        // front would be read.
        return at.charFormat();
    };
    // Taken before the double clicks, to be compared once the call is marked.
    const QColor colour = formatAt(QStringLiteral("DL1ABC")).foreground().color();
    doubleClick(QStringLiteral("G4ABC"));
    doubleClick(QStringLiteral("DL1ABC"));
    QCOMPARE(QString::fromStdString(form.text(Ctl::call1)), QStringLiteral("G4ABC"));
    QCOMPARE(QString::fromStdString(form.text(Ctl::call2)), QStringLiteral("DL1ABC"));

    // DL1ABC: worked on 20 m in QPSK31, the band and mode of the moment.
    auto* call2 = w.window.find<QLineEdit>(QStringLiteral("call2"));
    QCOMPARE(call2->actions().size(), 1);
    QVERIFY2(call2->toolTip().contains(QStringLiteral("DL1ABC worked before on 20m QPSK31 (1 QSO)")), qPrintable(call2->toolTip()));
    const QTextCharFormat marked = formatAt(QStringLiteral("DL1ABC"));
    QVERIFY(marked.toolTip().contains(QStringLiteral("worked before")));
    QCOMPARE(marked.underlineStyle(), QTextCharFormat::DotLine);
    QCOMPARE(marked.foreground().color(), colour);  // the text's colour as it was
    // A field without a mark serves as the measure, so the mark may add an icon and a tool tip but
    // must not recolour the field.
    QCOMPARE(call2->palette(), w.window.find<QLineEdit>(QStringLiteral("call3"))->palette());

    // G4ABC: worked, but on 40 m: no mark, the field's own tool tip.
    auto* call1 = w.window.find<QLineEdit>(QStringLiteral("call1"));
    QVERIFY(call1->actions().isEmpty());
    QCOMPARE(call1->toolTip(), QStringLiteral("double click for OVER"));
    QVERIFY(formatAt(QStringLiteral("G4ABC")).toolTip().isEmpty());

    // Tuned to 40 m, the marks change within a second.
    RadioSettings radio = w.extras->logbook().radio();
    radio.manualDialHz = 7'040'000;
    w.extras->logbook().setRadio(radio);
    // Checked with no wait in between, so setRadio has to renew the marks itself. On 40 m the two
    // calls change places: DL1ABC loses its mark and G4ABC gains one.
    QVERIFY(call2->actions().isEmpty());
    QVERIFY(call1->toolTip().contains(QStringLiteral("G4ABC worked before on 40m")));
}

void LogbookTest::logbookTable() {
    ExtrasWindow w;
    tune(w);
    LogExtras& logbook = w.extras->logbook();
    // Saved out of order in time, G4ABC last but in the middle by date, so the order of saving
    // cannot pass for newest first.
    for (const auto& [call, start] : {std::pair{"DL1ABC", 1'700'000'000}, std::pair{"K1AB", 1'700'100'000}, std::pair{"G4ABC", 1'700'050'000}}) {
        Qso q;
        q.call = call;
        q.start = q.end = start;
        q.band = "20m";
        q.submode = "PSK31";
        q.frequencyHz = 14'071'000;
        QVERIFY(logbook.save(q, 14'070'000));
    }
    logbook.logbookEntry().trigger();
    LogbookWindow& window = logbook.logbookWindow();
    QVERIFY(window.isVisible());
    QAbstractItemModel& model = *window.table().model();
    const auto column = [&](int c) {
        QStringList cells;
        // Reads through the model the view uses, so the sorting and the filter are part of what is
        // compared.
        for (int r = 0; r < model.rowCount(); ++r) cells << model.index(r, c).data().toString();
        return cells;
    };
    QCOMPARE(column(LogTableModel::Call), (QStringList{"K1AB", "G4ABC", "DL1ABC"}));  // newest first
    window.table().sortByColumn(LogTableModel::Call, Qt::AscendingOrder);
    QCOMPARE(column(LogTableModel::Call), (QStringList{"DL1ABC", "G4ABC", "K1AB"}));
    window.filter().setText(QStringLiteral("g4a"));
    QCOMPARE(column(LogTableModel::Call), (QStringList{"G4ABC"}));

    // Delete: asked first; No keeps it, Yes deletes it from the file too.
    window.table().selectRow(0);
    answerNextBox(QMessageBox::No);
    QVERIFY(!window.deleteSelected());
    QCOMPARE(logbook.file().log().size(), std::size_t{3});
    answerNextBox(QMessageBox::Yes);
    QVERIFY(window.deleteSelected());
    QCOMPARE(model.rowCount(), 0);
    window.filter().clear();
    // The sorting by call survives both the filter and the deletion.
    QCOMPARE(column(LogTableModel::Call), (QStringList{"DL1ABC", "K1AB"}));
    QCOMPARE(readFile(logbook.file().path()).qsos.size(), std::size_t{2});

    // Import: a contact already logged 90 s off, a new one, one without a call.
    QTemporaryDir dir;
    QFile other(dir.filePath(QStringLiteral("other.adi")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // The first contact is at 22:14:50 and the one in the log at 22:13:20, so 90 s apart still
    // counts as the same. It also writes the band in capitals and PSK31 as the mode without a
    // submode. The second gives only a frequency, from which the band 40m has to be worked out.
    other.write("from another logger <EOH>\n"
                "<CALL:6>DL1ABC <QSO_DATE:8>20231114 <TIME_ON:6>221450 <BAND:3>20M <MODE:5>PSK31 <EOR>\n"
                "<CALL:5>F5XYZ <QSO_DATE:8>20231114 <TIME_ON:4>2230 <FREQ:8>7.040000 <MODE:3>PSK <SUBMODE:6>PSK125 <EOR>\n"
                "<QSO_DATE:8>20231114 <TIME_ON:4>2230 <BAND:3>20m <MODE:3>PSK <EOR>\n");
    other.close();
    window.importFile(other.fileName());
    QVERIFY2(window.note().text().startsWith(QStringLiteral("Imported 1 QSOs; 1 already in the log; 1 records not understood.")),
             qPrintable(window.note().text()));
    const AdifRead read = readFile(logbook.file().path());
    // Two were left after the deletion and one is added; the duplicate and the record without a
    // call must not reach the file.
    QCOMPARE(read.qsos.size(), std::size_t{3});
    QCOMPARE(read.qsos.back().call, std::string("F5XYZ"));
    QCOMPARE(read.qsos.back().band, std::string("40m"));
    QCOMPARE(model.rowCount(), 3);
}

void LogbookTest::udpDaemonPrintsTheQso() {
    const quint16 port = freePort();
    QProcess daemon;
    // Joins the daemon's two output channels, so it does not matter which of them it prints to.
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.start(required(QStringLiteral("udp_daemon")), {QStringLiteral("-p"), QString::number(port)});
    QVERIFY(daemon.waitForStarted());
    QTest::qWait(500);  // binding its port
    QByteArray printed;
    // Output arrives in pieces of any size, so it is gathered and the whole is searched.
    connect(&daemon, &QProcess::readyRead, this, [&] { printed += daemon.readAll(); });

    ExtrasWindow w;
    tune(w);
    RadioSettings radio = w.extras->logbook().radio();
    radio.udpOn = true;
    radio.udpAddress = QStringLiteral("127.0.0.1:%1").arg(port);
    w.extras->logbook().setRadio(radio);
    Qso q;
    q.call = "DL1ABC";
    q.start = 1'797'445'201;
    q.end = q.start + 300;
    q.frequencyHz = 14'071'000;
    q.band = "20m";
    q.submode = "QPSK31";
    q.name = "Hans";
    q.myCall = "Q0OPR";
    QVERIFY(w.extras->logbook().save(q, 14'070'000));
    // What udp_daemon prints of the QSO Logged message, and the record of Logged ADIF.
    QTRY_VERIFY_WITH_TIMEOUT(printed.contains("<EOR>"), 5000);
    for (const char* expected : {"dx_call: \"DL1ABC\"", "time_on: QDateTime(2026-12-16 18:20:01.000 UTC",
                                 "time_off: QDateTime(2026-12-16 18:25:01.000 UTC", "freq: 14071000", "mode: \"QPSK31\"",
                                 "name: \"Hans\"", "my_call: \"Q0OPR\"", "<SUBMODE:6>QPSK31 "}) {
        QVERIFY2(printed.contains(expected), qPrintable(QStringLiteral("%1 not in:\n%2").arg(expected, printed)));
    }
    w.extras.reset();  // the program ends: a Close goes out, and the daemon forgets the instance
    QTRY_VERIFY_WITH_TIMEOUT(printed.contains("Removed WSJT-X instance: Varda"), 5000);
    daemon.terminate();
    daemon.waitForFinished();
}

// Creates the QApplication that the dialogs need and runs the slots in the order of their
// declaration.
QTEST_MAIN(LogbookTest)
#include "logbook_test.moc"
