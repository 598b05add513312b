// The window as the core sees it: texts in Windows-1252 both ways, ticks of the menu groups, setters
// that show state without running handlers, colours that really show, the error box, and drawing on
// the images by the window's pixel rules.
#include <QAction>
#include <QBackingStore>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTest>

#include <memory>
#include <random>
#include <vector>
#include <stdexcept>

#include "ground/TextCell.h"
#include "tests/support/qt/TestWindow.h"
#include "window/ImageView.h"
#include "window/Windows1252.h"

using namespace varda;
using varda::test::ctlNamed;
using varda::test::TestWindow;

// Sets things through the form's interface, then looks at what Qt holds or paints, so a value that
// is stored but not shown fails. A fresh TestWindow is built before each test and each data row
// and dropped after it, so the rows rely on the window's start state and not on one another. The
// text, tick and state tests read a value back through the form as well. The drawing tests compare
// the window's image pixel by pixel with a second surface, and the last test compares the screen's
// own buffer with a full repaint. Each function ending in _data supplies the rows its namesake
// fetches by column name.
class FormTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_window = std::make_unique<TestWindow>(); }
    void cleanup() { m_window.reset(); }

    void texts_data();
    void texts();
    void ticks_data();
    void ticks();
    void settersRunNoHandler();
    void colours();
    void errorBox();
    void windowWaitsForTheStartupError();
    void canvas_data();
    void canvas();
    void canvasText();
    void canvasTextAsPainted_data();
    void canvasTextAsPainted();
    void screenShowsThePictures();

private:
    std::unique_ptr<TestWindow> m_window;
};

void FormTest::texts_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");  // what the control shows; the bytes read back alike

    QTest::newRow("button caption") << "REV" << "caption" << QByteArray("RE&V ON") << "RE&V ON";
    QTest::newRow("panel caption") << "OnAirPanel" << "caption" << QByteArray("On Air") << "On Air";
    QTest::newRow("group box caption") << "MEMBOX" << "caption" << QByteArray("M\xc4M") << QString::fromUtf8("MÄM");
    QTest::newRow("menu entry caption") << "PSK311" << "caption" << QByteArray("PSK31") << "PSK31";
    QTest::newRow("window caption") << "TForm1" << "caption" << QByteArray("Varda") << "Varda";
    QTest::newRow("edit text") << "MYCALL" << "text" << QByteArray("DL\xe4XY") << QString::fromUtf8("DLäXY");
    // Byte 80 is the euro sign in Windows-1252 but a control character in Latin-1. A mix-up of the
    // two code pages would still pass the rows with C4 and E4, where both agree, and fail here.
    QTest::newRow("euro sign") << "MODE" << "text" << QByteArray("\x80") << QString::fromUtf8("€");
    QTest::newRow("panel 8") << "8" << "panel" << QByteArray("Varda(IQ) V1.06") << "Varda(IQ) V1.06";
    // In this row and the next the setter does not suit the control, so the expected text is what
    // the window started with, E&XIT and MYCALL, and not the x that was passed.
    QTest::newRow("a text on a button changes nothing") << "Button1" << "text" << QByteArray("x") << "E&XIT";
    QTest::newRow("a caption on an edit changes nothing") << "MYCALL" << "caption" << QByteArray("x") << "MYCALL";
}

void FormTest::texts() {
    QFETCH(QString, control);
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);

    TForm1& form = m_window->form;
    const std::string_view value(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QString onScreen;
    std::string readBack;
    if (kind == QLatin1String("panel")) {
        // For panels the control column holds a number, here 8, and not a control name. The label
        // is read after showPending, while the other branch reads the control straight after the
        // setter.
        form.setPanelText(control.toInt(), value);
        form.showPending();
        onScreen = form.controls().panel(control.toInt())->text();
        readBack = form.panelText(control.toInt());
    } else {
        const Ctl ctl = ctlNamed(control);
        if (kind == QLatin1String("caption")) {
            form.setCaption(ctl, value);
        } else {
            form.setText(ctl, value);
        }
        const QObject* object = form.controls().object(ctl);
        // The order matters: every QWidget has a windowTitle, so asking for it first would hide a
        // button's text or a group box's title. The object is held as a QObject because a menu
        // entry is an action and not a widget.
        for (const char* property : {"text", "title", "windowTitle"}) {
            if (object->property(property).isValid()) {
                onScreen = object->property(property).toString();
                break;
            }
        }
        // Joining both getters works for captions and texts alike, provided the one that does not
        // suit the control gives an empty string. If both answered, the text would come out
        // doubled and the comparison below would fail.
        readBack = form.caption(ctl) + form.text(ctl);
    }
    QCOMPARE(onScreen, shown);
    QCOMPARE(windows1252::toString(readBack), shown);
}

void FormTest::ticks_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("unticked");

    // The rows lean on the start state: Com21, PSK311, QPSK51 and RRCF are ticked in a new window.
    // Ticking PSK621 must clear PSK311 but leave QPSK51, since the two belong to different groups.
    // A change to the window's default ticks has to be carried over here.
    QTest::newRow("Com 3 unticks Com 2") << "Com31" << true << QStringList{"Com31"} << QStringList{"Com21"};
    QTest::newRow("Varda62 unticks PSK31") << "PSK621" << true << QStringList{"PSK621", "QPSK51"} << QStringList{"PSK311"};
    QTest::newRow("QPSK9 unticks QPSK5") << "QPSK91" << true << QStringList{"QPSK91", "PSK311"} << QStringList{"QPSK51"};
    QTest::newRow("Umlaute is no group") << "Umlaute1" << true << QStringList{"Umlaute1", "RRCF"} << QStringList{"IQ1"};
    QTest::newRow("unticking RRC leaves the rest") << "RRCF" << false << QStringList{"Com21", "PSK311"} << QStringList{"RRCF"};
}

void FormTest::ticks() {
    QFETCH(QString, entry);
    QFETCH(bool, tick);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, unticked);

    m_window->form.setTick(ctlNamed(entry), tick);
    // The entry's name goes into the failure message, as one row checks several entries with the
    // same line.
    for (const QString& name : ticked) QVERIFY2(m_window->form.tick(ctlNamed(name)), qPrintable(name));
    for (const QString& name : unticked) QVERIFY2(!m_window->form.tick(ctlNamed(name)), qPrintable(name));
}

void FormTest::settersRunNoHandler() {
    TForm1& form = m_window->form;
    TerminalState& state = m_window->state();
    // Zeroed first, so that a command left by the start-up is not mistaken for one queued by the
    // setters below. A handler that stored a command would leave something other than 0.
    state.pendingCommand = 0;
    form.setPosition(Ctl::NF, 100);
    form.setPosition(Ctl::FTUNE, 5);
    form.setSelected(Ctl::OFFButton);
    form.setDown(Ctl::QPSKSpeedButton);
    form.setTick(Ctl::IQ1, true);
    QCOMPARE(int(state.pendingCommand), 0);
    QCOMPARE(form.position(Ctl::NF), 100);
    QCOMPARE(form.position(Ctl::FTUNE), 5);
    // Selecting one button must release the other of its group, although no click handler runs to
    // do it.
    QVERIFY(form.selected(Ctl::OFFButton) && !form.selected(Ctl::WideButton));
    QVERIFY(form.down(Ctl::QPSKSpeedButton) && !form.down(Ctl::BPSKSpeedButton));
    QVERIFY(form.down(Ctl::RXSpeedButton));  // the other pair is left alone
    // A position beyond the range, as a settings file may give it, is kept as set.
    form.setPosition(Ctl::NF, 300);
    QCOMPARE(form.position(Ctl::NF), 300);
    form.setVisible(Ctl::MEMBOX, true);
    form.setVisible(Ctl::PSK161, true);
    QVERIFY(form.visible(Ctl::MEMBOX) && form.visible(Ctl::PSK161) && !form.visible(Ctl::PSK211));
}

void FormTest::colours() {
    TForm1& form = m_window->form;
    QVERIFY(m_window->showActive());
    // Renders the widget and reads one pixel, so the test sees the colour that is painted. A
    // palette entry alone could be right while something else covers it.
    const auto shownAt = [](QWidget* w, QPoint p) { return w->grab().toImage().pixelColor(p); };
    QWidget* panel = m_window->find(QStringLiteral("OnAirPanel"));
    form.setColor(Ctl::OnAirPanel, colors::clRed);
    QCOMPARE(shownAt(panel, QPoint(4, 4)), QColor(255, 0, 0));
    form.setColor(Ctl::OnAirPanel, colors::clGreen);
    // clGreen is the half-bright green with 128 in its green channel; pure green would be 255.
    QCOMPARE(shownAt(panel, QPoint(4, 4)), QColor(0, 128, 0));
    QWidget* input = m_window->find(QStringLiteral("INPUT"));
    form.setColor(Ctl::INPUT, colors::clAqua);
    QCOMPARE(shownAt(input, QPoint(100, 100)), QColor(0, 255, 255));
    form.setColor(Ctl::INPUT, form.windowColor());
    const Rgb window = form.windowColor();
    QCOMPARE(shownAt(input, QPoint(100, 100)), QColor(window.r, window.g, window.b));
    form.setFontColor(Ctl::OUTPUT, colors::clBlue);
    // Read from the palette, because a text colour has no fixed pixel that could be sampled.
    QCOMPARE(m_window->find(QStringLiteral("OUTPUT"))->palette().color(QPalette::Text), QColor(0, 0, 255));
}

void FormTest::errorBox() {
    TForm1& form = m_window->form;
    QVERIFY(!form.errorOpen());
    // The call has to return while the box is still open, otherwise the next line would not be
    // reached. The box is therefore found as a child of the form and closed by the test itself.
    form.showError("Varda", "File not found");
    QVERIFY(form.errorOpen());
    // A second error while one is open opens nothing; the caller goes on either way.
    form.showError("Varda", "Invalid numeric input");
    const QList<QMessageBox*> boxes = form.findChildren<QMessageBox*>();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->windowTitle(), QStringLiteral("Varda"));
    QCOMPARE(boxes.first()->text(), QStringLiteral("File not found"));
    // Accepting must clear the open state at once, with no turn of the event loop, so that the
    // next error gets a box of its own.
    boxes.first()->accept();
    QVERIFY(!form.errorOpen());
    form.showError("Varda", "Invalid numeric input");
    QVERIFY(form.errorOpen());
}

void FormTest::windowWaitsForTheStartupError() {
    // Without a settings file the start-up ends with an error box. The window comes up only once the
    // operator has dismissed it, and the board's polls are answered meanwhile.
    TForm1& form = m_window->form;
    form.setSkipStartupMessages(true);
    form.terminal().FormCreate();
    auto* box = form.findChild<QMessageBox*>(QStringLiteral("ErrorBox"));
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    // windowShown and isVisible differ on purpose here: the form already counts as shown while the
    // widget stays hidden behind the error box.
    QVERIFY(form.windowShown());
    // Runs the event loop for a moment, so a show that was merely queued would have taken effect
    // before the check.
    QTest::qWait(50);
    QVERIFY(!form.isVisible());

    // Emptied so that the comparison sees the answer to this one poll and nothing sent during the
    // start-up. The log is read right after dispatch, so the answer has to be written before
    // dispatch returns.
    m_window->log.clear();
    const std::uint8_t commandPoll[] = {0x00, 0x02};
    form.dispatch([&form, &commandPoll] { form.terminal().CommPortDriver1ReceiveData(commandPoll, 2); });
    QCOMPARE(m_window->log.bytes(), (std::vector<std::uint8_t>{0x00, 19}));
    QVERIFY(!form.isVisible());

    box->accept();
    QTRY_VERIFY(form.isVisible());
}

void FormTest::canvas_data() {
    // Drawing steps on the 66 x 66 image: "L x0 y0 x1 y1" a line, "R x1 y1 x2 y2" a rectangle,
    // "E x1 y1 x2 y2" an ellipse; each compared pixel by pixel with the core's reference surface.
    QTest::addColumn<QString>("steps");

    // With the end left out, a line from x 5 to x 20 covers 5 to 19, which is 15 pixels. The same
    // rule makes a line to its own start draw nothing.
    QTest::newRow("horizontal line leaves out its end") << "L 5 5 20 5";
    QTest::newRow("vertical line") << "L 30 2 30 60";
    QTest::newRow("lines in every direction") << "L 33 33 60 10; L 33 33 10 60; L 33 33 5 20; L 33 33 62 50; L 33 33 33 0";
    QTest::newRow("steep and shallow diagonals") << "L 0 0 65 7; L 65 65 58 0";
    QTest::newRow("line partly outside") << "L -10 30 80 40";
    QTest::newRow("line to its own start draws nothing") << "L 10 10 10 10";
    QTest::newRow("rectangle") << "R 2 2 30 20";
    // Left and right are both 10, so the width is 0 and not even the border may appear.
    QTest::newRow("empty rectangle draws nothing") << "R 10 10 10 20";
    QTest::newRow("dial circle and needle") << "E 0 0 66 66; L 33 33 55 12";
}

void FormTest::canvas() {
    QFETCH(QString, steps);

    Canvas& shown = m_window->form.canvas(Ctl::Tuning);
    // Neither surface is cleared before the steps, and untouched pixels are compared too, so a new
    // window's dial and a new PixelCanvas must start with the same background.
    test::PixelCanvas reference(shown.width(), shown.height());
    QCOMPARE(shown.width(), 66);
    // The cast gives both list elements the type Canvas*; without it the list's type could not be
    // deduced. One loop body then draws the same steps on both surfaces.
    for (Canvas* c : {&shown, static_cast<Canvas*>(&reference)}) {
        c->setPenColor(colors::clBlack);
        for (const QString& step : steps.split(QLatin1Char(';'))) {
            // Trimming removes the blank after each semicolon. Left in, it would make parts[0]
            // empty and shift the four numbers by one.
            const QStringList parts = step.trimmed().split(QLatin1Char(' '));
            const int a = parts[1].toInt(), b = parts[2].toInt(), x = parts[3].toInt(), y = parts[4].toInt();
            if (parts[0] == QLatin1String("L")) {
                c->moveTo(a, b);
                c->lineTo(x, y);
            } else if (parts[0] == QLatin1String("R")) {
                c->rectangle(a, b, x, y, colors::clRed);
            } else {
                c->ellipse(a, b, x, y, colors::clRed);
            }
        }
    }
    const QImage& image = m_window->find<ImageView>(QStringLiteral("Tuning"))->image();
    // Differences are counted over all 66 x 66 = 4356 pixels and checked once, so a failure tells
    // how far the pictures are apart.
    int differing = 0;
    for (int y = 0; y < 66; ++y) {
        for (int x = 0; x < 66; ++x) {
            const Rgb expected = reference.pixel(x, y);
            if (image.pixelColor(x, y) != QColor(expected.r, expected.g, expected.b)) ++differing;
        }
    }
    QCOMPARE(differing, 0);
}

void FormTest::canvasText() {
    // A memory mark: a grey line, then its digit, black on an opaque white cell that cuts the line. The
    // window's canvas and the core's reference place the cells alike; only the window draws glyphs.
    Canvas& shown = m_window->form.canvas(Ctl::Spektrum);
    QCOMPARE(shown.width(), 631);
    QCOMPARE(shown.height(), 148);
    test::PixelCanvas reference(shown.width(), shown.height());
    for (Canvas* c : {&shown, static_cast<Canvas*>(&reference)}) {
        c->setPenColor(colors::clGray);
        c->moveTo(100, 0);
        c->lineTo(100, 40);
        c->text(97, 5, "3", colors::clBlack, colors::clWhite);
        c->text(200, 30, "45", colors::clBlack, colors::clWhite);
    }
    const QImage& image = m_window->find<ImageView>(QStringLiteral("Spektrum"))->image();
    const QColor white(255, 255, 255), black(0, 0, 0);
    int differing = 0, inkInCells = 0, otherInCells = 0;
    for (const TextCells& cell : {textCells(97, 5, 1), textCells(200, 30, 2)}) {
        for (int y = cell.top; y < cell.bottom; ++y) {
            for (int x = cell.left; x < cell.right; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel == black) ++inkInCells;
                // Inside a cell only pure black and pure white may occur. A smoothed glyph edge or
                // a remnant of the grey line would be counted here.
                if (pixel != black && pixel != white) ++otherInCells;
            }
        }
    }
    for (int y = 0; y < 60; ++y) {
        for (int x = 90; x < 230; ++x) {
            const Rgb expected = reference.pixel(x, y);
            const QColor pixel = image.pixelColor(x, y);
            // Black is let through because the reference draws no glyphs. Any other colour must
            // match, which checks the place and size of the cells and the line around them.
            if (pixel != QColor(expected.r, expected.g, expected.b) && pixel != black) ++differing;
        }
    }
    QCOMPARE(differing, 0);
    QCOMPARE(otherInCells, 0);
    QVERIFY(inkInCells > 0);
    // Rows 4 and 18 lie just above and below the cell that starts at y 5, so the line must survive
    // there and be cut at row 11. A cell taller than 13 rows would fail the check at 18.
    QCOMPARE(image.pixelColor(100, 4), QColor(128, 128, 128));
    QVERIFY(image.pixelColor(100, 11) != QColor(128, 128, 128));
    QCOMPARE(image.pixelColor(100, 18), QColor(128, 128, 128));
    // OUTPUT is a text box and has no image to draw on; asking for its canvas must throw rather
    // than hand out something unusable.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, m_window->form.canvas(Ctl::OUTPUT));
}

void FormTest::canvasTextAsPainted_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QColor>("ink");

    QTest::newRow("memory digit") << 97 << 5 << QByteArray("3") << QColor(0, 0, 0);
    QTest::newRow("cut off at the left edge") << -3 << 5 << QByteArray("1") << QColor(0, 0, 0);
    // The picture is 631 pixels wide, so a cell starting at 626 keeps its first five columns, 626
    // to 630. In the row below, eight rows remain of the first drawing, and the second at y 160
    // lies wholly outside.
    QTest::newRow("cut off at the right edge") << 626 << 5 << QByteArray("6") << QColor(0, 0, 0);
    QTest::newRow("cut off at the bottom") << 300 << 140 << QByteArray("2") << QColor(0, 0, 0);
    QTest::newRow("several, wide ones and Windows-1252") << 200 << 30 << QByteArray("WM\xe4\x80g") << QColor(255, 0, 0);
    QTest::newRow("the same digit in another colour") << 97 << 5 << QByteArray("3") << QColor(0, 0, 255);
    QTest::newRow("wholly outside") << -40 << 5 << QByteArray("4") << QColor(0, 0, 0);
}

void FormTest::canvasTextAsPainted() {
    // The canvas keeps each character's cell once drawn; the picture must be the one that painting
    // every cell afresh gives: the cells filled, each glyph in whole pixels, clipped to its cell.
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QByteArray, text);
    QFETCH(QColor, ink);

    auto* view = m_window->find<ImageView>(QStringLiteral("Spektrum"));
    Canvas& canvas = m_window->form.canvas(Ctl::Spektrum);
    const Rgb fontColor{static_cast<std::uint8_t>(ink.red()), static_cast<std::uint8_t>(ink.green()),
                        static_cast<std::uint8_t>(ink.blue())};
    // Drawn twice, the second time from the kept cells.
    for (int round = 0; round < 2; ++round) {
        canvas.setPenColor(colors::clGray);
        // The background is painted anew in each round, so the second picture cannot inherit
        // pixels from the first and has to come out right by itself.
        canvas.rectangle(0, 0, 631, 148, colors::clWhite);
        const std::string_view bytes(text.constData(), static_cast<std::size_t>(text.size()));
        canvas.text(x, y, bytes, fontColor, colors::clWhite);
        canvas.text(x + 1, y + 20, bytes, fontColor, colors::clWhite);
    }
    // QImage's comparison also looks at the pixel format, so the expected picture is made in RGB32
    // like the view's image.
    QImage expected(631, 148, QImage::Format_RGB32);
    expected.fill(QColor(128, 128, 128));
    QPainter painter(&expected);
    // The rectangle covers x 0 to 630 and y 0 to 147 with a border one pixel wide. White therefore
    // starts at (1, 1) and measures 629 x 146, leaving the grey fill as the border.
    painter.fillRect(1, 1, 629, 146, Qt::white);
    QFont font = view->font();
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(ink);
    const QString characters = windows1252::toString(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    for (const QPoint at : {QPoint(x, y), QPoint(x + 1, y + 20)}) {
        for (qsizetype i = 0; i < characters.size(); ++i) {
            const QRect cell(at.x() + static_cast<int>(i) * kTextCellWidth, at.y(), kTextCellWidth, kTextCellHeight);
            // A wide glyph such as W may reach past its cell; the clip keeps it from marking the
            // neighbour. Filling each cell just before its glyph also makes the order of the
            // characters harmless.
            painter.setClipRect(cell);
            painter.fillRect(cell, Qt::white);
            painter.drawText(cell.left(), cell.top() + kTextCellBaseline, characters.at(i));
        }
    }
    painter.end();
    QCOMPARE(view->image(), expected);
}

void FormTest::screenShowsThePictures() {
    // The screen repaints only the pixels of a picture that changed, and not those hidden by the edits
    // lying over the spectrum: after frames, needle moves and a click-to-tune marker, the window on
    // screen must still be what painting it afresh gives, over the spectrum, its edits and the dial.
    QVERIFY(m_window->showActive());
    TForm1& form = m_window->form;
    // A fixed seed repeats the same levels on each run with the same library, so a failure can be
    // reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> level(40, 140);
    for (int frame = 0; frame < 12; ++frame) {
        std::vector<std::uint8_t> bytes{0x00, 0x05};
        // Frames 3, 7 and 11 are flat at 60, the others are noise between 40 and 140. The pictures
        // thus change both in scattered pixels and over wide areas.
        for (int bin = 0; bin < 512; ++bin) bytes.push_back(static_cast<std::uint8_t>(frame % 4 == 3 ? 60 : level(rng)));
        bytes.insert(bytes.end(), {0x00, static_cast<std::uint8_t>(130 + 7 * frame)});
        if (frame == 5) m_window->state().markerDrag = true;
        if (frame == 5) m_window->state().markerX = 300;
        form.terminal().CommPortDriver1ReceiveData(bytes.data(), static_cast<int>(bytes.size()));
        // Some frames are shown at once, some pile up before the screen catches up.
        if (frame % 3 != 1) {
            form.showPending();
            QCoreApplication::processEvents();
        }
    }
    form.showPending();
    QCoreApplication::processEvents();

    QPaintDevice* device = form.backingStore()->paintDevice();
    // Checked before the cast below, which is valid only if the window's buffer really is a
    // QImage.
    QCOMPARE(device->devType(), int(QInternal::Image));
    const QImage onScreen = static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
    // grab renders the form again from its widgets and does not read the backing store, so stale
    // pixels on the screen show up as a difference.
    const QImage afresh = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const char* name : {"Spektrum", "Tuning"}) {
        const QWidget* view = m_window->find(QLatin1String(name));
        const QRect area(view->mapTo(&form, QPoint(0, 0)), view->size());
        QVERIFY2(onScreen.copy(area) == afresh.copy(area), name);
    }
}

// Creates the QApplication and runs the slots. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(FormTest)
#include "form_test.moc"
