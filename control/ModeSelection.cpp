#include "control/ModeSelection.h"

namespace varda {

// Not built yet.
void ModeSelection::MBPSKClick() {}
void ModeSelection::MQPSKClick() {}
void ModeSelection::PSK161Click() {}
void ModeSelection::PSK211Click() {}
void ModeSelection::PSK311Click() {}
void ModeSelection::PSK421Click() {}
void ModeSelection::PSK621Click() {}
void ModeSelection::PSK1241Click() {}
void ModeSelection::QPSK51Click() {}
void ModeSelection::QPSK71Click() {}
void ModeSelection::QPSK81Click() {}
void ModeSelection::QPSK91Click() {}
void ModeSelection::RRCFClick() {}
void ModeSelection::IQ1Click() {}

}  // namespace varda
