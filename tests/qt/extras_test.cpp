// The extras beside the main window: their menu and its accelerators, the choices remembered per user,
// the received-text log's files (UTF-8, appended, one message when they cannot be written), and
// callsigns in OUTPUT (a double click into the group, lines naming the own call tinted).
#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <memory>

#include "extras/OutputCalls.h"
#include "extras/WaterfallWindow.h"
#include "tests/support/qt/ExtrasWindow.h"
#include "transmit/Macros.h"
#include "window/OutputBox.h"

using namespace varda;
using varda::test::ExtrasWindow;

class ExtrasTest : public QObject {
    Q_OBJECT

private slots:
    void menu();
    void altEOpensTheMenu();
    void choicesAreRemembered();
    void logWritesUtf8LinesWithUtcStamps();
    void logFailure_data();
    void logFailure();
    void doubleClickTakesACallsign_data();
    void doubleClickTakesACallsign();
    void linesNamingMyCallAreTinted();
};

namespace {

std::vector<std::uint8_t> bytes(const QByteArray& text) { return {text.begin(), text.end()}; }

QString todaysLog(const QString& folder) {
    return folder + u'/' + QString::fromStdString(ReceivedTextLog::fileName(QDateTime::currentSecsSinceEpoch()));
}

QStringList fileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

OutputBox& output(ExtrasWindow& w) { return *w.window.find<OutputBox>(QStringLiteral("OUTPUT")); }

}  // namespace

void ExtrasTest::menu() {
    ExtrasWindow w;
    TForm1& form = w.window.form;
    QStringList titles;
    for (const QAction* title : form.menuBar()->actions()) titles << title->text();
    QCOMPARE(titles, (QStringList{"Com&port", "M&ode", "&Info", "&Extras"}));

    QStringList entries;
    QList<QKeySequence> letters;
    for (QAction* entry : w.extras->menu().actions()) {
        if (entry->isSeparator()) continue;
        entries << entry->objectName() + u' ' + entry->text();
        // The switches are off until the operator switches them on; the logbook's entries open windows.
        const bool opensWindow = entry->text().endsWith(u"...") || entry->objectName() == u"Logbook1";
        QCOMPARE(entry->isCheckable(), !opensWindow);
        QVERIFY2(!entry->isChecked(), qPrintable(entry->text() + " is off until the operator switches it on"));
        QVERIFY2(!letters.contains(QKeySequence::mnemonic(entry->text())), qPrintable(entry->text()));
        letters << QKeySequence::mnemonic(entry->text());
    }
    QCOMPARE(entries, (QStringList{"Waterfall1 &Waterfall", "Log1 Received text &log", "Callsigns1 &Callsigns from the text",
                                   "LogQso1 Log &QSO...", "Radio1 &Radio...", "Logbook1 Log&book"}));

    // The menu's letter belongs to no button and no other menu of the window.
    const QKeySequence extras = QKeySequence::mnemonic(w.extras->menu().title());
    QVERIFY(!extras.isEmpty());
    for (const QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        QVERIFY2(QKeySequence::mnemonic(button->text()) != extras, qPrintable(button->objectName()));
    }
    for (const QAction* title : form.menuBar()->actions()) {
        if (title != w.extras->menu().menuAction()) QVERIFY2(QKeySequence::mnemonic(title->text()) != extras, qPrintable(title->text()));
    }
}

void ExtrasTest::altEOpensTheMenu() {
    ExtrasWindow w;
    QVERIFY(w.window.showActive());
    QTest::keyClick(&w.window.form, Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() == &w.extras->menu());
    w.extras->menu().close();
    QCOMPARE(w.window.state().pendingCommand, 0);
}

void ExtrasTest::choicesAreRemembered() {
    ExtrasWindow w;
    QVERIFY(w.window.showActive());
    w.extras->logEntry().trigger();
    w.extras->callsignsEntry().trigger();
    w.extras->waterfallEntry().trigger();
    QVERIFY(w.extras->waterfall().isVisible());
    w.extras->waterfall().close();  // its own close box
    QVERIFY(!w.extras->waterfallEntry().isChecked());
    w.extras->waterfallEntry().trigger();

    // The next start: ticks as left, the waterfall back with the main window.
    w.window.form.hide();
    w.start();
    QVERIFY(w.extras->logEntry().isChecked());
    QVERIFY(w.extras->log().running());
    QVERIFY(w.extras->callsignsEntry().isChecked());
    QVERIFY(!w.extras->waterfall().isVisible());
    QVERIFY(w.window.showActive());
    QTRY_VERIFY(w.extras->waterfall().isVisible());
    QVERIFY(w.extras->waterfallEntry().isChecked());

    w.extras->logEntry().trigger();
    w.start();
    QVERIFY(!w.extras->log().running());
    QVERIFY(!w.extras->logEntry().isChecked());
}

void ExtrasTest::logWritesUtf8LinesWithUtcStamps() {
    const QTemporaryDir logs;
    {
        QFile earlier(todaysLog(logs.path()));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier line\n");
    }
    ExtrasWindow w(logs.path());  // --log DIR
    QVERIFY(w.extras->logEntry().isChecked());
    w.receive({0x00, kStatusFrame, 0x0F, 0xA0, 0x00});  // 1000 Hz, receiving
    w.receive(bytes("Gr\xFC\xDF" "e 73 \x80 Q9HD\r" "held"));

    const QStringList lines = fileLines(todaysLog(logs.path()));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("an earlier line"));
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\dZ  "));
    QVERIFY2(stamp.match(lines[1]).hasMatch(), qPrintable(lines[1]));
    QCOMPARE(lines[1].mid(22), QStringLiteral("-- 1000 Hz BPSK31 --"));
    QCOMPARE(lines[2].mid(22), QString::fromUtf8("Grüße 73 € Q9HD"));
    // A folder for one run is not remembered.
    QVERIFY(w.settings.value(QStringLiteral("extras/log")).isNull());

    // Ending the program writes the line held so far.
    w.extras.reset();
    QCOMPARE(fileLines(todaysLog(logs.path())).last().mid(22), QStringLiteral("held"));
}

void ExtrasTest::logFailure_data() {
    // Relative to a temporary folder that holds a file "plain", a folder "full" whose today's file is
    // /dev/full, and a folder "taken" whose today's file is a folder.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("why");

    QTest::newRow("full disk") << "full" << "No space left on device";
    QTest::newRow("folder that cannot be made") << "plain/logs" << "cannot make the folder";
    QTest::newRow("file that cannot be opened") << "taken" << "Is a directory";
}

void ExtrasTest::logFailure() {
    QFETCH(QString, folder);
    QFETCH(QString, why);
    const QTemporaryDir base;
    QFile plain(base.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    QVERIFY(QDir(base.path()).mkdir(QStringLiteral("full")));
    // Today's file of the "full" folder writes to the device that is always full.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), todaysLog(base.filePath(QStringLiteral("full")))));
    QVERIFY(QDir().mkpath(todaysLog(base.filePath(QStringLiteral("taken")))));

    ExtrasWindow w(base.filePath(folder));
    w.window.form.showWindow();
    w.receive(bytes("first line\rsecond line\r"));

    auto* box = w.window.form.findChild<QMessageBox*>(QStringLiteral("ErrorBox"));
    QVERIFY(box);
    QVERIFY2(box->text().contains(why), qPrintable(box->text()));
    QVERIFY(!w.extras->logEntry().isChecked());
    QVERIFY(!w.extras->log().running());
    box->close();
    QTRY_VERIFY(!w.window.form.errorOpen());

    // The terminal goes on, without the log and without another message.
    w.receive(bytes("third line\r"));
    QVERIFY(!w.window.form.errorOpen());
    QCOMPARE(output(w).toPlainText(), QStringLiteral("first line\nsecond line\nthird line\n"));
}

void ExtrasTest::doubleClickTakesACallsign_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("word");  // the word double-clicked in "CQ de VK2/Q9HD dl1abc HELLO 599 k"
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("full");  // call2..call5 taken too
    QTest::addColumn<QString>("call1");
    QTest::addColumn<QString>("call2");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("beeps");

    QTest::newRow("into the first empty field") << true << "VK2/Q9HD" << false << false << "Q1AA" << "VK2/Q9HD" << "VK2/Q9HD" << 0;
    QTest::newRow("own call never taken") << true << "dl1abc" << false << false << "Q1AA" << " " << "dl1abc" << 0;
    QTest::newRow("a word selects as before") << true << "HELLO" << false << false << "Q1AA" << " " << "HELLO" << 0;
    QTest::newRow("a number selects as before") << true << "599" << false << false << "Q1AA" << " " << "599" << 0;
    QTest::newRow("switched off") << false << "VK2/Q9HD" << false << false << "Q1AA" << " " << "Q9HD" << 0;
    QTest::newRow("full group: a warning") << true << "VK2/Q9HD" << false << true << "Q1AA" << "Q2BB" << "VK2/Q9HD" << 1;
    QTest::newRow("full group, Shift: call1") << true << "VK2/Q9HD" << true << true << "VK2/Q9HD" << "Q2BB" << "VK2/Q9HD" << 0;
}

void ExtrasTest::doubleClickTakesACallsign() {
    QFETCH(bool, on);
    QFETCH(QString, word);
    QFETCH(bool, shift);
    QFETCH(bool, full);
    QFETCH(QString, call1);
    QFETCH(QString, call2);
    QFETCH(QString, selected);
    QFETCH(int, beeps);
    ExtrasWindow w;
    TForm1& form = w.window.form;
    if (on) w.extras->callsignsEntry().trigger();
    form.setText(Ctl::MYCALL, "DL1ABC");
    form.setText(Ctl::call1, "Q1AA");
    if (full) {
        for (std::size_t i = 1; i < kCallFields.size(); ++i) form.setText(kCallFields[i], "Q" + std::to_string(i + 1) + "BB");
    }
    int beeped = 0;
    connect(&form, &TForm1::beeped, this, [&beeped] { ++beeped; });
    QVERIFY(w.window.showActive());
    w.receive(bytes("CQ de VK2/Q9HD dl1abc HELLO 599 k\r"));

    OutputBox& box = output(w);
    const QTextBlock line = box.document()->firstBlock();
    // Inside the word, a little right of its first character.
    QTextCursor at(line);
    at.setPosition(line.position() + static_cast<int>(line.text().indexOf(word)) + word.size() - 1);
    const QPoint point = box.cursorRect(at).center() - QPoint(2, 0);
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier, point);

    QCOMPARE(QString::fromStdString(form.text(Ctl::call1)), call1);
    QCOMPARE(QString::fromStdString(form.text(Ctl::call2)), call2);
    QCOMPARE(beeped, beeps);
    QCOMPARE(box.textCursor().selectedText(), selected);
    QCOMPARE(box.toPlainText(), QStringLiteral("CQ de VK2/Q9HD dl1abc HELLO 599 k\n"));
}

void ExtrasTest::linesNamingMyCallAreTinted() {
    ExtrasWindow w;
    w.extras->callsignsEntry().trigger();
    w.window.form.setText(Ctl::MYCALL, "DL1ABC");
    QVERIFY(w.window.showActive());
    // A CQ heard, a call, the operator's own CQ as it comes back while they transmit, a call begun.
    w.receive(bytes("CQ de Q9HD\rDL1ABC de Q9HD pse k\rCQ de DL1ABC DL1ABC k\rtnx dl1abc/p"));

    OutputBox& box = output(w);
    auto block = [&](int n) { return box.document()->findBlockByNumber(n); };
    QVERIFY(!OutputCalls::marked(block(0)));
    QVERIFY(OutputCalls::marked(block(1)));
    QVERIFY(!OutputCalls::marked(block(2)));
    QVERIFY2(!OutputCalls::marked(block(3)), "the last word is not complete yet");
    w.receive(bytes(" k"));
    QVERIFY(OutputCalls::marked(block(3)));
    w.receive(bytes("\b\b\b\b\b\b\b\b\b\b\b"));  // back to "tnx": no call left on the line
    QVERIFY(!OutputCalls::marked(block(3)));

    // A tint behind the line; the text and its colour as they were.
    QCOMPARE(box.toPlainText(), QStringLiteral("CQ de Q9HD\nDL1ABC de Q9HD pse k\nCQ de DL1ABC DL1ABC k\ntnx"));
    auto formatOf = [&](int n) {
        QTextCursor c(block(n));
        c.movePosition(QTextCursor::NextCharacter);
        return c.charFormat();
    };
    QCOMPARE(formatOf(1), formatOf(0));
    const QImage shown = box.viewport()->grab().toImage();
    const int right = box.viewport()->width() - 4;
    QCOMPARE(shown.pixel(right, box.cursorRect(QTextCursor(block(1))).center().y()), OutputCalls::kTint);
    QVERIFY(shown.pixel(right, box.cursorRect(QTextCursor(block(0))).center().y()) != OutputCalls::kTint);

    // Switched off, new lines are left as they are.
    w.extras->callsignsEntry().trigger();
    w.receive(bytes("\rDL1ABC de Q7XY\r"));
    QVERIFY(!OutputCalls::marked(block(4)));
}

QTEST_MAIN(ExtrasTest)
#include "extras_test.moc"
