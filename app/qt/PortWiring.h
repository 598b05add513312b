#pragma once
// The one place where the serial adapter meets the window, for the program and the tests alike: each
// read becomes the receive event and a vanished device the port-lost handler, both run as the window
// runs every event (an escaping error shows in the error box).
namespace varda {

class CommPortDriver;
class TForm1;

void connectPort(CommPortDriver& port, TForm1& form);

}  // namespace varda
