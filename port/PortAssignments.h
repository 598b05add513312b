#pragma once
// The devices the operator assigned to COM1..COM4 in the device dialog, remembered per user in the
// platform's configuration place (on Linux $XDG_CONFIG_HOME/varda/varda.conf, by default under
// ~/.config), never in the working directory, whose Varda.ini stays the terminal's settings file.
#include <QString>

#include <array>
#include <memory>

class QSettings;

namespace varda {

class CommPortDriver;

// The settings of the user running the program.
std::unique_ptr<QSettings> userPortSettings();
// The device remembered for port n (1..4); empty when none is.
QString rememberedDevice(QSettings& settings, int portNumber);
void rememberDevice(QSettings& settings, int portNumber, const QString& device);
// Maps each port to its remembered device, then to the one the command line names, which wins for
// this run without being remembered.
void assignDevices(QSettings& settings, const std::array<QString, 4>& commandLine, CommPortDriver& port);

}  // namespace varda
