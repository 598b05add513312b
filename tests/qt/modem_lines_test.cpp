// What opening a serial device does to the modem lines. Linux pseudo-terminals have no modem lines
// (TIOCMGET and TIOCMSET fail there with ENOTTY), so the lines cannot be read back from a pty; instead
// this program stands between the serial port library and the system's ioctl() and notes every
// modem-line request made for the device, then passes it on. Opening must lower RTS and raise DTR,
// RTS first, and never raise RTS: a transmitter keyed from RTS must not key.
#include <QTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "port/SerialDevice.h"

namespace {

using Request = std::pair<unsigned long, int>;  // request, line bits

bool g_recording = false;
std::vector<Request> g_requests;

bool isModemLineRequest(unsigned long request) {
    return request == TIOCMBIS || request == TIOCMBIC || request == TIOCMSET;
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    using Ioctl = int (*)(int, unsigned long, ...);
    static const auto next = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    if (g_recording && isModemLineRequest(request) && argument) {
        g_requests.emplace_back(request, *static_cast<const int*>(argument));
    }
    return next(fd, request, argument);
}

class ModemLinesTest : public QObject {
    Q_OBJECT
private slots:
    void openLowersRtsThenRaisesDtr();
};

void ModemLinesTest::openLowersRtsThenRaisesDtr() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
    varda::SerialDevice device;
    // Twice: a reopen behaves as the first open.
    for (int round = 0; round < 2; ++round) {
        g_requests.clear();
        g_recording = true;
        const bool opened = device.open(QString::fromLocal8Bit(ptsname(master)));
        g_recording = false;
        QVERIFY(opened);
        const std::vector<Request> expected{{TIOCMBIC, TIOCM_RTS}, {TIOCMBIS, TIOCM_DTR}};
        QCOMPARE(g_requests, expected);
        device.close();
    }
    ::close(master);
}

QTEST_GUILESS_MAIN(ModemLinesTest)
#include "modem_lines_test.moc"
