#pragma once
// The serial devices present on this machine, as the device dialog lists them: each under its stable
// name in /dev/serial/by-id when it has one (a USB adapter keeps that name whichever socket and order
// it is plugged in), those first, then the others by their system names.
#include <QString>

#include <vector>

namespace varda {

struct PresentDevice {
    QString path;            // the name to assign: the stable one if there is one
    QString systemLocation;  // the system's name, e.g. /dev/ttyUSB0
    QString description;
    QString manufacturer;
    QString serialNumber;
};

// The devices the system reports.
std::vector<PresentDevice> presentDevices();
// The given devices under their stable names from `byIdFolder`, in the dialog's order.
std::vector<PresentDevice> withStableNames(std::vector<PresentDevice> devices, const QString& byIdFolder);

}  // namespace varda
