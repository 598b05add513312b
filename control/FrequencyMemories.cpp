#include "control/FrequencyMemories.h"

namespace varda {

// Not built yet.
void FrequencyMemories::MEMOClick() {}
void FrequencyMemories::recordClick(int /*unused*/) {}
void FrequencyMemories::recallClick(int /*unused*/) {}

}  // namespace varda
