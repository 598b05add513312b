#pragma once
// Turns status and identification frames into the status bar, the level bar and the on-air
// panel, and keeps tunedFreq, roundedTunedFreq and onAir current.
#include <cstdint>

#include "ground/Context.h"

namespace varda {

class StatusBar {
public:
    explicit StatusBar(Context& context) : m_ctx(context) {}

    void applyStatusFrame(std::uint8_t hi, std::uint8_t lo, std::uint8_t flags);
    void showIdentification(std::uint8_t b);
    void showKeyBufSize();
    // The count as it stood when a read arrived on the link thread.
    void showKeyBufSize(std::int32_t count);

private:
    Context& m_ctx;
};

}  // namespace varda
