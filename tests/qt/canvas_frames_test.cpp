// Frames drawn over the last one: a frame that starts as the last one did is drawn again only where
// its steps differ from the last frame's, so after each frame the picture must be the one drawing that
// frame whole on a fresh control gives. (That the screen then shows every pixel that changed is the
// form's test of the screen against the window painted afresh.)
#include <QTest>

#include <memory>
#include <random>
#include <string>

#include "window/ImageView.h"
#include "window/QtCanvas.h"

using namespace varda;

namespace {

constexpr int kWidth = 631, kHeight = 148;

// What may change from one frame to the next.
struct Variation {
    bool trace = false;         // the polyline across the picture
    bool grid = false;          // where the vertical lines stand
    bool texts = false;         // the digits and where they stand
    bool length = false;        // how many steps the frame has
    bool background = false;    // the colour the frame starts with
};

// A frame like the spectrum's: the whole picture painted over, vertical lines, digits on opaque
// cells, a marker ellipse, horizontal lines, then a trace that may leave the picture.
void drawFrame(Canvas& c, std::mt19937& rng, const Variation& vary, int frame) {
    auto pick = [&](bool varies, int fixed, int low, int high) {
        return varies ? std::uniform_int_distribution<int>(low, high)(rng) : fixed;
    };
    c.setPenColor(vary.background && frame % 2 ? colors::clSilver : colors::clGray);
    c.rectangle(0, 0, kWidth, kHeight, colors::clWhite);
    c.setPenColor(colors::clGray);
    for (int m = 0; m < pick(vary.length, 4, 0, 6); ++m) {
        const int x = pick(vary.grid, 50 + 100 * m, -5, kWidth + 5);
        c.moveTo(x, 0);
        c.lineTo(x, kHeight);
        c.text(pick(vary.texts, x - 3, -10, kWidth), 5, std::to_string(pick(vary.texts, m, 0, 99)), colors::clBlack,
               colors::clWhite);
    }
    c.setPenColor(colors::clGreen);
    const int marker = pick(vary.grid, 300, 0, kWidth);
    c.ellipse(marker - 4, 60, marker + 4, 68, colors::clAqua);
    c.setPenColor(colors::clSilver);
    for (int y = 20; y <= 120; y += 20) {
        c.moveTo(0, y);
        c.lineTo(kWidth, y);
    }
    c.setPenColor(colors::clBlack);
    std::uniform_int_distribution<int> level(-20, kHeight + 20);
    const int fixedLevel = 100;
    for (int x = 0; x < kWidth; ++x) {
        const int y = vary.trace ? level(rng) : fixedLevel + x % 7;
        if (x == 0) {
            c.moveTo(x, y);
        } else {
            c.lineTo(x, y);
        }
    }
}

}  // namespace

Q_DECLARE_METATYPE(Variation)

class CanvasFramesTest : public QObject {
    Q_OBJECT

private slots:
    void framesAsDrawnWhole_data();
    void framesAsDrawnWhole();
};

void CanvasFramesTest::framesAsDrawnWhole_data() {
    QTest::addColumn<Variation>("vary");
    QTest::addColumn<bool>("otherDrawingBetween");

    QTest::newRow("the same frame again") << Variation{} << false;
    QTest::newRow("the trace moves") << Variation{.trace = true} << false;
    QTest::newRow("the lines move") << Variation{.grid = true} << false;
    QTest::newRow("the digits change") << Variation{.texts = true} << false;
    QTest::newRow("frames of other lengths") << Variation{.trace = true, .length = true} << false;
    QTest::newRow("another background") << Variation{.trace = true, .background = true} << false;
    QTest::newRow("everything varies") << Variation{true, true, true, true, true} << false;
    QTest::newRow("drawing between frames") << Variation{.trace = true, .grid = true} << true;
}

void CanvasFramesTest::framesAsDrawnWhole() {
    QFETCH(Variation, vary);
    QFETCH(bool, otherDrawingBetween);

    ImageView view;
    view.resize(kWidth, kHeight);
    QtCanvas canvas(view);
    std::mt19937 rng(11);
    for (int frame = 0; frame < 16; ++frame) {
        std::mt19937 frameRng = rng;
        drawFrame(canvas, rng, vary, frame);
        if (otherDrawingBetween && frame % 3 == 1) {
            // A marker drawn over the frame, and a frame left half drawn before the next.
            canvas.setPenColor(colors::clRed);
            canvas.moveTo(200 + frame, 0);
            canvas.lineTo(200 + frame, kHeight);
        }
        // Some frames are looked at, some are drawn over before anything looks.
        if (frame % 4 == 2) continue;
        const QImage& drawn = view.image();

        ImageView freshView;
        freshView.resize(kWidth, kHeight);
        QtCanvas fresh(freshView);
        drawFrame(fresh, frameRng, vary, frame);
        if (otherDrawingBetween && frame % 3 == 1) {
            fresh.setPenColor(colors::clRed);
            fresh.moveTo(200 + frame, 0);
            fresh.lineTo(200 + frame, kHeight);
        }
        QVERIFY2(drawn == freshView.image(), qPrintable(QStringLiteral("frame %1").arg(frame)));
    }
}

QTEST_MAIN(CanvasFramesTest)
#include "canvas_frames_test.moc"
