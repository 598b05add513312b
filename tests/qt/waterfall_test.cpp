// The waterfall window on a fixed sequence of frames: each frame one row, newest on top, in the level
// colours; the tuned frequency and the memories marked; a fresh start on a change of view; rows kept
// through a resize; and a click that tunes exactly as the same click on the spectrum image.
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>

#include "display/Spectrum.h"
#include "display/Waterfall.h"
#include "extras/WaterfallWindow.h"
#include "tests/support/qt/ExtrasWindow.h"

using namespace varda;
using varda::test::ExtrasWindow;

class WaterfallTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_window.reset(); }

    void rowsOfAFixedSequence();
    void markers();
    void theScreenFollowsTheRows();
    void aChangeOfViewStartsAfresh();
    void aResizeKeepsTheRows();
    void closedItDrawsNothing();
    void clickTunesAsTheSpectrumDoes_data();
    void clickTunesAsTheSpectrumDoes();

private:
    using Levels = std::array<std::uint8_t, kSpectrumBins>;
    WaterfallWindow& waterfall() { return m_window->extras->waterfall(); }
    void frame(const Levels& levels);
    // The colour of a level byte under the trace offset of the running state (80).
    static QRgb color(int level) { return Waterfall::levelColor(2 * level, 80); }

    std::unique_ptr<ExtrasWindow> m_window;
};

namespace {
constexpr int kRows = 60;

std::array<std::uint8_t, kSpectrumBins> flat(int level) {
    std::array<std::uint8_t, kSpectrumBins> levels{};
    levels.fill(static_cast<std::uint8_t>(level));
    return levels;
}
}  // namespace

void WaterfallTest::init() {
    m_window = std::make_unique<ExtrasWindow>();
    m_window->window.state().tunedFreq = 1000;
    waterfall().show();
    // One pixel per column of the wide view.
    waterfall().resize(512, WaterfallWindow::kScaleHeight + kRows);
    QVERIFY(QTest::qWaitForWindowExposed(&waterfall()));
}

void WaterfallTest::frame(const Levels& levels) {
    std::vector<std::uint8_t> bytes{0x00, kSpectrumFrame};
    bytes.insert(bytes.end(), levels.begin(), levels.end());
    m_window->receive(bytes);
}

void WaterfallTest::rowsOfAFixedSequence() {
    Levels third = flat(41);
    third[100] = 80;  // bin 100 is column 356
    frame(flat(41));
    frame(flat(114));
    frame(third);

    const QImage rows = waterfall().rows();
    QCOMPARE(rows.size(), QSize(512, kRows));
    QCOMPARE(rows.pixel(356, 0), color(80));
    QCOMPARE(rows.pixel(355, 0), color(41));
    QCOMPARE(rows.pixel(0, 0), color(41));
    for (const int x : {0, 255, 256, 356, 511}) {
        QCOMPARE(rows.pixel(x, 1), color(114));
        QCOMPARE(rows.pixel(x, 2), color(41));
        QCOMPARE(rows.pixel(x, 3), Waterfall::levelColor(0, 0));  // not yet written
    }
    QVERIFY(color(114) != color(41));
    // The trace's decay does not reach the rows: after the loud frame the quiet one is quiet.
    QCOMPARE(rows.pixel(100, 0), color(41));
}

void WaterfallTest::markers() {
    TerminalState& s = m_window->window.state();
    s.freqMemory[2] = 2000;  // column 256
    s.freqMemory[5] = 3000;  // column 384
    frame(flat(60));
    QTRY_VERIFY(!waterfall().grab().isNull());
    const QImage shown = waterfall().grab().toImage();
    const int top = WaterfallWindow::kScaleHeight;

    auto column = [&](int x, QRgb rgb) {
        int found = 0;
        for (int y = top; y < shown.height(); ++y) found += shown.pixel(x, y) == rgb;
        return found;
    };
    // The tuned 1000 Hz is column 128, red the whole height down.
    QCOMPARE(column(128, qRgb(255, 0, 0)), kRows);
    // Recorded memories are white lines; empty ones have no mark.
    QCOMPARE(column(256, qRgb(255, 255, 255)), kRows);
    QCOMPARE(column(384, qRgb(255, 255, 255)), kRows);
    QCOMPARE(column(0, qRgb(255, 255, 255)), 0);
    // The scale: a labelled tick at 2000 Hz (column 256), none between ticks.
    const QRgb ink = waterfall().palette().windowText().color().rgb();
    QCOMPARE(shown.pixel(256, top - 1), ink);
    QVERIFY(shown.pixel(257, top - 1) != ink);

    // Tuned elsewhere, the marker moves with the next frame.
    s.tunedFreq = 500;
    frame(flat(60));
    QTRY_COMPARE(waterfall().grab().toImage().pixel(64, top + 5), qRgb(255, 0, 0));
}

void WaterfallTest::theScreenFollowsTheRows() {
    // The window moves what it shows down a row per frame instead of painting it all again: what
    // reaches the screen must still be the rows, the markers and the digits on top.
    m_window->window.state().freqMemory[3] = 3000;  // column 384
    QScreen* screen = waterfall().screen();
    for (int n = 0; n < kRows + 5; ++n) {
        Levels levels = flat(41 + n % 70);
        levels[100 + n % 3] = 114;  // a signal that wanders over columns 356..358
        // Rows reach the screen one at a time and several at once, as the window's pace takes them.
        if (n % 4 < 2) {
            frame(levels);
        } else {
            std::vector<std::uint8_t> bytes(2 + levels.size());
            bytes[1] = kSpectrumFrame;
            std::copy(levels.begin(), levels.end(), bytes.begin() + 2);
            m_window->receiveOnly(bytes);
        }
        QApplication::processEvents();
    }
    waterfall().showPending();
    QApplication::processEvents();
    const QImage shown = screen->grabWindow(waterfall().winId()).toImage();
    const QImage rows = waterfall().rows();
    const int top = WaterfallWindow::kScaleHeight;
    for (int y = 0; y < kRows; ++y) {
        for (const int x : {0, 100, 356, 357, 358, 511}) QCOMPARE(shown.pixel(x, top + y), rows.pixel(x, y));
        QCOMPARE(shown.pixel(128, top + y), qRgb(255, 0, 0));
        QCOMPARE(shown.pixel(384, top + y), qRgb(255, 255, 255));
    }
    // The digit "3" stays at the top, and no copy of it runs down the rows. Its pixels are whitish
    // (smoothed text); no colour of the map has much blue and green at once.
    auto whiteIn = [&](int y0, int y1) {
        int n = 0;
        for (int y = top + y0; y < top + y1; ++y) {
            for (int x = 386; x < 396; ++x) n += qBlue(shown.pixel(x, y)) > 160 && qGreen(shown.pixel(x, y)) > 160;
        }
        return n;
    };
    QVERIFY(whiteIn(0, 16) > 0);
    QCOMPARE(whiteIn(16, kRows), 0);
}

void WaterfallTest::aChangeOfViewStartsAfresh() {
    frame(flat(114));
    QTest::mouseClick(m_window->window.find(QStringLiteral("NarrowButton")), Qt::LeftButton);
    QVERIFY(!m_window->window.state().wideSpectrum);
    frame(flat(80));
    const QImage rows = waterfall().rows();
    QCOMPARE(rows.pixel(0, 0), color(80));
    QCOMPARE(rows.pixel(0, 1), Waterfall::levelColor(0, 0));
}

void WaterfallTest::aResizeKeepsTheRows() {
    Levels levels = flat(41);
    levels[100] = 80;  // column 356
    frame(levels);
    waterfall().resize(1024, WaterfallWindow::kScaleHeight + kRows);
    QTRY_COMPARE(waterfall().rows().width(), 1024);
    const QImage rows = waterfall().rows();
    QCOMPARE(rows.pixel(2 * 356, 0), color(80));
    QCOMPARE(rows.pixel(2 * 356 - 1, 0), color(41));
    frame(flat(114));
    QCOMPARE(waterfall().rows().pixel(2 * 356, 1), color(80));
}

void WaterfallTest::closedItDrawsNothing() {
    waterfall().hide();
    frame(flat(114));
    waterfall().show();
    QCOMPARE(waterfall().rows().pixel(0, 0), Waterfall::levelColor(0, 0));
}

void WaterfallTest::clickTunesAsTheSpectrumDoes_data() {
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("x");  // the pixel of the waterfall clicked, 412 or 512 pixels wide
    QTest::addColumn<bool>("onAir");

    QTest::newRow("wide, the centre") << true << 256 << false;
    QTest::newRow("wide, the left edge") << true << 0 << false;
    QTest::newRow("narrow, above the tuned frequency") << false << 250 << false;
    QTest::newRow("narrow, below it") << false << 100 << false;
    QTest::newRow("on air: refused") << true << 300 << true;
}

void WaterfallTest::clickTunesAsTheSpectrumDoes() {
    QFETCH(bool, wide);
    QFETCH(int, x);
    QFETCH(bool, onAir);
    TerminalState& s = m_window->window.state();
    if (!wide) QTest::mouseClick(m_window->window.find(QStringLiteral("NarrowButton")), Qt::LeftButton);
    s.tunedFreq = 1000.25;
    s.onAir = onAir;
    const int width = wide ? 512 : 412;
    waterfall().resize(width, WaterfallWindow::kScaleHeight + kRows);
    QTRY_COMPARE(waterfall().width(), width);

    struct Sent {
        int code, hi, lo;
        bool operator==(const Sent&) const = default;
    };
    auto clickAndTake = [&](QWidget* target, int at) {
        s.pendingCommand = 0;
        s.freqCmdHi = s.freqCmdLo = -1;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(at, target->height() / 2));
        return Sent{s.pendingCommand, s.freqCmdHi, s.freqCmdLo};
    };
    const int column = Waterfall::columnAt(wide, x, width);
    QCOMPARE(column, Spectrum::firstColumn(wide) + x);  // one pixel per column here
    const Sent fromWaterfall = clickAndTake(&waterfall(), x);
    const Sent fromSpectrum = clickAndTake(m_window->window.find(QStringLiteral("Spektrum")), column);
    QVERIFY(fromWaterfall == fromSpectrum);
    QCOMPARE(fromWaterfall.code, onAir ? 0 : int{cmdSetFreq});
    QVERIFY(!s.markerDrag || onAir);
}

QTEST_MAIN(WaterfallTest)
#include "waterfall_test.moc"
