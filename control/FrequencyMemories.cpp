#include "control/FrequencyMemories.h"

#include "control/ClickToTune.h"

namespace varda {

namespace {
bool validMemory(int k) { return k >= 1 && k <= kMemoryCount; }
}  // namespace

void FrequencyMemories::MEMOClick() { m_ctx.form.setVisible(Ctl::MEMBOX, !m_ctx.form.visible(Ctl::MEMBOX)); }

void FrequencyMemories::recordClick(int k) {
    if (!validMemory(k)) return;
    // Before the first status frame this records 0, which counts as empty.
    m_ctx.state.freqMemory[static_cast<std::size_t>(k)] = m_ctx.state.roundedTunedFreq;
}

void FrequencyMemories::recallClick(int k) {
    if (!validMemory(k)) return;
    TerminalState& s = m_ctx.state;
    std::int32_t& memory = s.freqMemory[static_cast<std::size_t>(k)];
    if (s.lastRecalledMemory == k) {
        memory = 0;
        return;
    }
    s.lastRecalledMemory = k;
    // Memory 1 goes out whatever it holds, so an empty one tunes to 0 Hz; the others only when set.
    if (k == 1 || memory != 0) requestSetFrequency(s, memory);
}

}  // namespace varda
