#pragma once
// Six memories of the tuned frequency: record, recall, erase on a second recall.
#include <cstdint>

#include "app/Context.h"

namespace varda {

class FrequencyMemories {
public:
    explicit FrequencyMemories(Context& context) : m_ctx(context) {}

    void MEMOClick();
    void recordClick(int k);
    void recallClick(int k);

private:
    Context& m_ctx;
};

}  // namespace varda
