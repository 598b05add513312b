#include "display/StatusBar.h"

namespace varda {

// Not built yet.
void StatusBar::applyStatusFrame(std::uint8_t /*unused*/, std::uint8_t /*unused*/, std::uint8_t /*unused*/) {}
void StatusBar::showIdentification(std::uint8_t /*unused*/) {}
void StatusBar::showKeyBufSize() {}

}  // namespace varda
