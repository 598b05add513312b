#pragma once
// Answers the board's two polls from the command register and the transmit ring, uploads
// payloads after their pauses, and stores the keep-alive code on the 100 ms tick.
#include <cstdint>

#include "app/Context.h"

namespace varda {

class CommandChannel {
public:
    explicit CommandChannel(Context& context) : m_ctx(context) {}

    void answerTxPoll();
    void answerCommandPoll();
    void Timer1Timer();

private:
    Context& m_ctx;
};

}  // namespace varda
