#include "control/ModemSwitches.h"

namespace varda {

// Not built yet.
void ModemSwitches::AFCButtonClick() {}
void ModemSwitches::FASTAFCClick() {}
void ModemSwitches::DCDButtonClick() {}
void ModemSwitches::MONIButtonClick() {}
void ModemSwitches::REVClick() {}
void ModemSwitches::NFClick() {}

}  // namespace varda
