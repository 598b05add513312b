#pragma once
// A debugging aid for the line under a slow window: when the environment holds VARDA_DEBUG_STALL,
// the signal SIGUSR1 keeps the window's thread away from its event loop for one second, as a long
// modal operation or a stalled display does, while the link thread goes on answering the board. It
// says so on standard error when the second begins. Without the variable nothing is installed.
class QObject;

namespace varda {

void installStallHook(QObject& owner);

}  // namespace varda
