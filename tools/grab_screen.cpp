// Saves what an X display shows, for the pictures in docs/: the whole screen, or the part given.
//
//   grab-screen OUT.png [X Y WIDTH HEIGHT]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2 && args.size() != 6) {
        std::fputs("usage: grab-screen OUT.png [X Y WIDTH HEIGHT]\n", stderr);
        return 2;
    }
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    if (args.size() == 6) shot = shot.copy(args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt());
    if (!shot.save(args[1], "PNG")) {
        std::fprintf(stderr, "grab-screen: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
