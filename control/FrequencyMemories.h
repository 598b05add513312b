#pragma once
// Six memories of the tuned frequency: record, recall, erase on a second recall.
//
// A recall sends the memory with the set-frequency command; a second recall of the same memory, with
// no other recall and no click-to-tune in between, erases it. Memory 1 is sent even when empty.
#include <cstdint>

#include "ground/Context.h"

namespace varda {

class FrequencyMemories {
public:
    explicit FrequencyMemories(Context& context) : m_ctx(context) {}

    void MEMOClick();
    // k is the button's number, 1 to 6 (R1..R6, M1..M6).
    void recordClick(int k);
    void recallClick(int k);

private:
    Context& m_ctx;
};

}  // namespace varda
