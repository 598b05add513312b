#include "transmit/Macros.h"

namespace varda {

// Not built yet.
void Macros::CQButtonClick() {}
void Macros::RigButtonClick() {}
void Macros::overClick(int /*unused*/) {}
void Macros::Button5Click() {}
void Macros::MYCButtonClick() {}
void Macros::CWIDONButtonClick() {}
void Macros::CWIDOFFButtonClick() {}
void Macros::cwcllClick() {}

}  // namespace varda
