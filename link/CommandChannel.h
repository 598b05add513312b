#pragma once
// Answers the board's two polls from the command register and the transmit ring, uploads
// payloads after their pauses, and stores the keep-alive code on the 100 ms tick.
//
// A coefficient file is read and checked whole before the code goes out. When it cannot be read the
// poll sends nothing (the board sees "nothing pending"), the code stays in pendingCommand so the next
// poll tries again, and the decoder goes on with the rest of the receive event. The failure is shown
// in one error box: none while a box is open, and none again for the same code until a command has
// been delivered or another code is found stored.
#include <cstdint>
#include <string_view>

#include "ground/Context.h"
#include "ground/TxRing.h"

namespace varda {

class CommandChannel {
public:
    explicit CommandChannel(Context& context) : m_ctx(context) {}

    void answerTxPoll();
    void answerCommandPoll();
    void Timer1Timer();

private:
    void sendCommand(std::uint8_t code);
    void uploadCallsign();
    void forgetFailureIfReplaced();
    void reportFailure(std::uint8_t code, std::string_view text);

    Context& m_ctx;
    // The code whose failed upload has been shown; 0 = none.
    std::uint8_t m_reportedFailure = 0;
};

}  // namespace varda
