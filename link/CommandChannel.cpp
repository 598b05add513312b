#include "link/CommandChannel.h"

namespace varda {

// Not built yet.
void CommandChannel::answerTxPoll() {}
void CommandChannel::answerCommandPoll() {}
void CommandChannel::Timer1Timer() {}

}  // namespace varda
