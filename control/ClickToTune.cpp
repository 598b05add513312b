#include "control/ClickToTune.h"

namespace varda {

// Not built yet.
void ClickToTune::drawlines() {}
void ClickToTune::getfreq(int /*unused*/, int /*unused*/) {}
void ClickToTune::setfreq(int /*unused*/) {}
void ClickToTune::FTUNEClick(bool /*unused*/) {}
void ClickToTune::N1Click() {}
void ClickToTune::N2Click() {}
void ClickToTune::FastUp1Click() {}
void ClickToTune::FastDown1Click() {}

}  // namespace varda
