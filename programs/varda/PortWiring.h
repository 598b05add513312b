#pragma once
// The one place where the serial adapter meets the window, for the program and the tests alike:
// - each read becomes the receive event and a vanished device the port-lost handler, both run as the
//   window runs every event (an escaping error shows in the error box);
// - "Comport > Serial device..." opens the device dialog; the device chosen is remembered in
//   `settings` and its COM entry is chosen at once, as a click on it would;
// - the tool tips of the COM entries and of panel 7 say which device each port stands for, and panel
//   8's tool tip (and standard error) why the port is not open and what to do.
class QSettings;

namespace varda {

class CommPortDriver;
class TForm1;

void connectPort(CommPortDriver& port, TForm1& form, QSettings& settings);

}  // namespace varda
