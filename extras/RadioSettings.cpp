/*
 * Copies the radio settings to and from a QSettings store, one key for each field. load() and
 * save() share the key constants, so the two cannot drift apart, but renaming a key makes values
 * saved under the old name unreachable.
 */
#include "extras/RadioSettings.h"

namespace varda {

namespace {

const QString kRigOn = QStringLiteral("logbook/rigctld");
const QString kRigAddress = QStringLiteral("logbook/rigctldAddress");
const QString kUsb = QStringLiteral("logbook/usb");
const QString kDial = QStringLiteral("logbook/dialHz");
const QString kUdpOn = QStringLiteral("logbook/udp");
const QString kUdpAddress = QStringLiteral("logbook/udpAddress");

}  // namespace

RadioSettings RadioSettings::load(const QSettings& settings) {
    RadioSettings s;
    // The freshly made struct supplies the fallback, so a key not yet stored keeps the default
    // from the declaration.
    s.rigOn = settings.value(kRigOn, s.rigOn).toBool();
    s.rigAddress = settings.value(kRigAddress, s.rigAddress).toString();
    s.usb = settings.value(kUsb, s.usb).toBool();
    s.manualDialHz = settings.value(kDial, s.manualDialHz).toLongLong();
    s.udpOn = settings.value(kUdpOn, s.udpOn).toBool();
    s.udpAddress = settings.value(kUdpAddress, s.udpAddress).toString();
    return s;
}

void RadioSettings::save(QSettings& settings) const {
    settings.setValue(kRigOn, rigOn);
    settings.setValue(kRigAddress, rigAddress);
    settings.setValue(kUsb, usb);
    settings.setValue(kDial, manualDialHz);
    settings.setValue(kUdpOn, udpOn);
    settings.setValue(kUdpAddress, udpAddress);
}

}  // namespace varda
