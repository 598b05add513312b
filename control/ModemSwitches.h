#pragma once
// AFC, FAST LOCK, DCD, MONI, REV and the audio output level. Each click stores one command code for
// the next command poll and shows the state just chosen in the button's caption; the toggles mirror
// the operator's last choice, not the board's report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ground/LineNames.h"
#include "ground/Context.h"

namespace varda {

class ModemSwitches {
public:
    explicit ModemSwitches(Context& context) : m_ctx(context) {}

    // The text of NFAmp: the level in millivolts peak to peak, four times the up-down's unit.
    static std::string levelText(std::int32_t nfLevel) { return std::to_string(nfLevel * 4) + "mVss"; }

    void AFCButtonClick();
    void FASTAFCClick();
    void DCDButtonClick();
    void MONIButtonClick();
    void REVClick();
    // Runs only when the up-down's position has moved; the level goes out when cmdNfLevel is delivered.
    void NFClick();

private:
    void toggle(std::size_t row);

    Context& m_ctx;
};

}  // namespace varda
