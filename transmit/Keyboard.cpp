#include "transmit/Keyboard.h"

namespace varda {

// Not built yet.
void Keyboard::INPUTKeyPress(std::uint8_t /*unused*/) {}
void Keyboard::TXMClick() {}
void Keyboard::RXMClick() {}
void Keyboard::Umlaute1Click() {}

}  // namespace varda
