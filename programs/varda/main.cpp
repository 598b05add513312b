// The varda program: the terminal window on a serial port.
#include <QApplication>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "port/PortAssignments.h"
#include "port/PortStatus.h"
#include "programs/varda/Program.h"

namespace {

constexpr const char* kUsage =
    "Usage: varda [--com1 DEVICE] [--com2 DEVICE] [--com3 DEVICE] [--com4 DEVICE] [--no-version-box]\n"
    "             [--snapshot FILE] [--log DIR] [--help]\n"
    "\n"
    "  --comN DEVICE     use DEVICE as port N (1..4) of the \"Comport\" menu for this run. DEVICE is a\n"
    "                    path (/dev/ttyUSB0, best its stable name under /dev/serial/by-id/), or a serial\n"
    "                    server on the network: socket://HOST:PORT (raw TCP) or rfc2217://HOST:PORT\n"
    "                    (Telnet with serial control). Without it, port N is the device assigned under\n"
    "                    \"Comport\" > \"Serial device...\" (remembered per user), else COMN on Windows\n"
    "                    and /dev/ttyS<N-1> elsewhere.\n"
    "  --no-version-box  do not show the version box at start-up (\"Info\" > \"Version\" still does)\n"
    "  --snapshot FILE   keep FILE up to date with what the window shows (for scripted runs)\n"
    "  --log DIR         write the received-text log to DIR for this run (one file per UTC day), whatever\n"
    "                    \"Extras\" > \"Received text log\" remembers; without it the log, when ticked there,\n"
    "                    goes to the station folder\n"
    "  --help            show this text\n"
    "\n"
    "The terminal reads Varda.ini, cq.txt, rig.txt and dez16.inc, dez31.inc, dez62.inc, dez124.inc\n"
    "from its working directory. The desktop menu starts it through varda-station, which uses the\n"
    "station folder $XDG_DATA_HOME/varda (~/.local/share/varda) and copies into it each sample file\n"
    "it lacks, never replacing the operator's own.\n"
    "\n";

// Scans the raw arguments, so help is answered before QApplication exists and needs no display.
// Position does not matter: `--log --help` prints the help too, though --help stands where a
// folder would.
bool wantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    }
    return false;
}

// Asked before QApplication is built, because Qt ends the process itself when its platform plugin
// cannot reach a display; this way main can print its own message and return 1.
bool hasDisplay(int argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as not set.
        if (value && *value) return true;
    }
    // An explicit Qt platform, such as offscreen, may need no display, so the choice is left to
    // Qt.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) return true;
    }
    return false;
#else
    (void)argc;
    (void)argv;
    return true;
#endif
}

// Reads the program's own options from what Qt left of the command line; false on a mistake.
bool parseOptions(const QStringList& args, varda::ProgramOptions& options) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. Its look is not checked: `--snapshot --log` stores "--log" as the file
        // name. At the end of the list it returns false and leaves `into` alone.
        auto value = [&](QString& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (arg == QLatin1String("--no-version-box")) {
            options.noVersionBox = true;
        } else if (arg == QLatin1String("--snapshot")) {
            ok = value(options.snapshot);
        } else if (arg == QLatin1String("--log")) {
            ok = value(options.logFolder);
        } else if (arg.size() == 6 && arg.startsWith(QLatin1String("--com")) && arg[5] >= u'1' && arg[5] <= u'4') {
            // The length test has made arg[5] valid, and the digit test keeps the index in 0..3:
            // "--com3" gives '3' - '1' = 2, the third entry. If an option is repeated, the last
            // value wins.
            ok = value(options.ports[static_cast<std::size_t>(arg[5].unicode() - u'1')]);
        } else {
            std::fprintf(stderr, "varda: unknown option %s\n", qPrintable(arg));
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "varda: %s needs a value\n", qPrintable(arg));
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (wantsHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        std::fputs(qPrintable(varda::portProblemsHelp()), stdout);
        return 0;
    }
    if (!hasDisplay(argc, argv)) {
        std::fputs("varda: no display available (set DISPLAY or run under Xvfb)\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    varda::ProgramOptions options;
    // QApplication must exist by now, since arguments() reads from it. A mistake returns 2, apart
    // from the 1 for no display.
    if (!parseOptions(QApplication::arguments(), options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    // Declared before `program`, which uses the settings by reference, so that they are destroyed
    // after it; `app`, declared earlier still, outlives the window in the same way.
    const std::unique_ptr<QSettings> settings = varda::userPortSettings();
    varda::Program program(options, *settings);
    program.start();
    return QApplication::exec();
}
