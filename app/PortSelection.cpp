/*
 * Carries out the operator's port actions on the serial link and shows the outcome in the menu and
 * the status panels. Opening, switching and losing the port all close the link first; comClick
 * then selects the new port and leaves the opening to openComPort.
 */
#include "app/PortSelection.h"

#include <array>

#include "display/TuningDial.h"

namespace varda {

namespace {
constexpr std::array<Ctl, 4> kPortEntries{Ctl::Com11, Ctl::Com21, Ctl::Com31, Ctl::Com41};
constexpr int kPortPanel = 7;
constexpr int kDevicePanel = 8;
}  // namespace

std::string PortSelection::versionText() {
    return "    Varda(IQ) 1.2 (3/22/99)\n"
           "Operator terminal of the Varda PSK modem board,\n"
           "maintained by the Varda terminal developers.";
}

void PortSelection::openComPort() {
    m_ctx.link.close();
    // The speed is fixed at 115200 baud inside the serial adapter.
    const bool opened = m_ctx.link.open();
    m_ctx.form.setPanelText(kDevicePanel, opened ? "unknown device connected" : "DSP not connected");
    m_dial.drawDial();
}

void PortSelection::comClick(int n) {
    // Guards the array index below: 3 ticks entry 2, Com31, while 0 or 5 changes nothing.
    if (n < 1 || n > 4) return;
    m_ctx.form.setTick(kPortEntries[static_cast<std::size_t>(n - 1)], true);
    m_ctx.form.setPanelText(kPortPanel, "COM " + std::to_string(n));
    m_ctx.link.close();
    m_ctx.link.selectPort(n);
    openComPort();
}

// The selected port and its menu tick stay as they are, and no reopening is tried here.
void PortSelection::portLost() {
    m_ctx.link.close();
    m_ctx.form.setPanelText(kDevicePanel, "DSP not connected");
}

void PortSelection::ExitClick() {
    m_ctx.link.close();
    m_ctx.form.quit();
}

void PortSelection::Version1Click() { m_ctx.form.showModalMessage(kApplicationTitle, versionText()); }

}  // namespace varda
