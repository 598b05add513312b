#pragma once
// AFC, FAST LOCK, DCD, MONI, REV and the audio output level.
#include <cstdint>

#include "app/Context.h"

namespace varda {

class ModemSwitches {
public:
    explicit ModemSwitches(Context& context) : m_ctx(context) {}

    void AFCButtonClick();
    void FASTAFCClick();
    void DCDButtonClick();
    void MONIButtonClick();
    void REVClick();
    void NFClick();

private:
    Context& m_ctx;
};

}  // namespace varda
