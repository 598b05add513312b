/*
 * Keeps each port's device in the user's settings and applies the choices to the port object.
 * assignDevices() picks one device per port, the command line's before the remembered one, and
 * never writes to the settings.
 */
#include "port/PortAssignments.h"

#include <QSettings>

#include "port/CommPortDriver.h"

namespace varda {

namespace {
QString key(int portNumber) { return QStringLiteral("ports/com%1").arg(portNumber); }
}  // namespace

std::unique_ptr<QSettings> userPortSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("varda"),
                                       QStringLiteral("varda"));
}

QString rememberedDevice(QSettings& settings, int portNumber) { return settings.value(key(portNumber)).toString(); }

void rememberDevice(QSettings& settings, int portNumber, const QString& device) {
    settings.setValue(key(portNumber), device);
    // Written out now rather than at some later point.
    settings.sync();
}

void assignDevices(QSettings& settings, const std::array<QString, 4>& commandLine, CommPortDriver& port) {
    for (int n = 1; n <= CommPortDriver::kPorts; ++n) {
        const QString& given = commandLine[static_cast<std::size_t>(n - 1)];
        const QString device = given.isEmpty() ? rememberedDevice(settings, n) : given;
        // With neither source naming a device, the port keeps the mapping it has.
        if (!device.isEmpty()) port.mapPort(n, device);
    }
}

}  // namespace varda
