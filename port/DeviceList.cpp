/*
 * Lists the serial ports the system reports and puts them in the dialog's order. presentDevices()
 * gathers them under their system names, then withStableNames() swaps in a stable link where one
 * leads to the same device and sorts the result. The folder is a parameter, so the naming and
 * sorting work on any folder and device list.
 */
#include "port/DeviceList.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>

#include <algorithm>

namespace varda {

namespace {

// Numbers inside names compare by value: ttyS2 before ttyS10.
bool naturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype iEnd = i, jEnd = j;
            while (iEnd < a.size() && a[iEnd].isDigit()) ++iEnd;
            while (jEnd < b.size() && b[jEnd].isDigit()) ++jEnd;
            const qulonglong x = a.mid(i, iEnd - i).toULongLong(), y = b.mid(j, jEnd - j).toULongLong();
            // Equal numbers decide nothing and the comparison goes on behind them. For ttyS2 and
            // ttyS10 the letters match, then 2 < 10 decides.
            if (x != y) return x < y;
            i = iEnd;
            j = jEnd;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One name is used up: the one with less left comes first, and equal names give false, as the
    // sort requires.
    return a.size() - i < b.size() - j;
}

}  // namespace

std::vector<PresentDevice> presentDevices() {
    std::vector<PresentDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        // The first field, the name to assign, starts as the system name and may be replaced
        // below.
        devices.push_back({info.systemLocation(), info.systemLocation(), info.description(), info.manufacturer(),
                           info.serialNumber()});
    }
    return withStableNames(std::move(devices), QStringLiteral("/dev/serial/by-id"));
}

std::vector<PresentDevice> withStableNames(std::vector<PresentDevice> devices, const QString& byIdFolder) {
    QHash<QString, QString> stableName;  // the device a link leads to -> the link
    const QDir folder(byIdFolder);
    // QDir::System is needed because the links lead to device nodes, which are neither plain files
    // nor folders.
    for (const QFileInfo& link : folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString target = link.canonicalFilePath();
        // A dangling link has no canonical path and is skipped. If several links lead to one
        // device, the first by name wins.
        if (!target.isEmpty() && !stableName.contains(target)) stableName.insert(target, link.absoluteFilePath());
    }
    for (PresentDevice& device : devices) {
        const QString target = QFileInfo(device.systemLocation).canonicalFilePath();
        device.path = stableName.value(target, device.systemLocation);
    }
    std::stable_sort(devices.begin(), devices.end(), [](const PresentDevice& a, const PresentDevice& b) {
        const bool aStable = a.path != a.systemLocation, bStable = b.path != b.systemLocation;
        if (aStable != bStable) return aStable;
        return naturalLess(a.path, b.path);
    });
    return devices;
}

}  // namespace varda
