/*
 * Lists the serial ports present, preferring a link from the by-id folder over the system's own
 * device path. The ports are collected first, then renamed and sorted in one step that takes the
 * folder as a parameter. A port without a link keeps its system path.
 */
#include "app/qt/DeviceList.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>

#include <algorithm>

namespace varda {

std::vector<PresentDevice> presentDevices() {
    std::vector<PresentDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        devices.push_back({info.systemLocation(), info.systemLocation(), info.description(), info.manufacturer(),
                           info.serialNumber()});
    }
    return withStableNames(std::move(devices), QStringLiteral("/dev/serial/by-id"));
}

std::vector<PresentDevice> withStableNames(std::vector<PresentDevice> devices, const QString& byIdFolder) {
    QHash<QString, QString> stableName;  // the device a link leads to -> the link
    const QDir folder(byIdFolder);
    // System entries are included because the links lead to device files. Name order makes the
    // first link win when several lead to one device.
    for (const QFileInfo& link : folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty() && !stableName.contains(target)) stableName.insert(target, link.absoluteFilePath());
    }
    for (PresentDevice& device : devices) {
        // A location that does not resolve gives an empty target, which is never a key, so the
        // system path stays.
        const QString target = QFileInfo(device.systemLocation).canonicalFilePath();
        device.path = stableName.value(target, device.systemLocation);
    }
    QCollator natural;
    natural.setNumericMode(true);  // ttyS2 before ttyS10
    std::stable_sort(devices.begin(), devices.end(), [&](const PresentDevice& a, const PresentDevice& b) {
        // Renamed devices come first, then natural path order within each group.
        const bool aStable = a.path != a.systemLocation, bStable = b.path != b.systemLocation;
        if (aStable != bStable) return aStable;
        return natural.compare(a.path, b.path) < 0;
    });
    return devices;
}

}  // namespace varda
