#include "app/Startup.h"

namespace varda {

// Not built yet.
void Startup::FormCreate() {}
void Startup::onTick() {}

}  // namespace varda
