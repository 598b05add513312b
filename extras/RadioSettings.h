#pragma once
// The logbook's settings, remembered per user with the other extras: where rigctld listens and
// whether to ask it, the radio's sideband, the dial frequency typed in for a radio without rigctld,
// and where loggers listen for UDP messages (off until ticked).
#include <QSettings>
#include <QString>

namespace varda {

struct RadioSettings {
    bool rigOn = false;
    QString rigAddress = QStringLiteral("127.0.0.1:4532");
    bool usb = true;
    qint64 manualDialHz = 14'070'000;  // the PSK31 calling frequency on 20 m
    bool udpOn = false;
    QString udpAddress = QStringLiteral("127.0.0.1:2237");

    static RadioSettings load(const QSettings& settings);
    void save(QSettings& settings) const;
};

}  // namespace varda
