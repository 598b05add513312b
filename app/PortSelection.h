#pragma once
// The serial port as the operator sees it: the "Com&port" radio group, panels 7 and 8, opening and
// reopening, the vanished device, the exit and the version box.
#include <string>

#include "ground/Context.h"

namespace varda {

class TuningDial;

class PortSelection {
public:
    PortSelection(Context& context, TuningDial& dial) : m_ctx(context), m_dial(dial) {}

    // The text of the version box: the program's line, indented, then the credit line.
    static std::string versionText();

    void openComPort();
    // Com11Click .. Com41Click for port n = 1..4.
    void comClick(int n);
    // The device went away while open (adapter unplugged, the board's side closed).
    void portLost();
    void ExitClick();
    void Version1Click();

private:
    Context& m_ctx;
    TuningDial& m_dial;
};

}  // namespace varda
