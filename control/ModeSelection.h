#pragma once
// BPSK/QPSK, the symbol rates, the QPSK variants and the RRC and IQ toggles. Every choice stores one
// command code for the next command poll and updates what the window shows; nothing here waits for the
// board, and the buttons and ticks show what the operator chose, not what the board reports. A symbol
// rate is refused while the board transmits.
#include <cstdint>
#include <cstddef>

#include "ground/LineNames.h"
#include "ground/Context.h"

namespace varda {

class ModeSelection {
public:
    explicit ModeSelection(Context& context) : m_ctx(context) {}

    void MBPSKClick();
    void MQPSKClick();
    void PSK161Click();
    void PSK211Click();
    void PSK311Click();
    void PSK421Click();
    void PSK621Click();
    void PSK1241Click();
    void QPSK51Click();
    void QPSK71Click();
    void QPSK81Click();
    void QPSK91Click();
    void RRCFClick();
    void IQ1Click();

private:
    // A symbol rate, by its menu entry and its code (the rate's data is in the line protocol).
    void selectRate(Ctl entry, CommandCode code);
    // A row of the variant table, in menu order.
    void selectVariant(std::size_t row);
    // A menu toggle whose tick mark is its only record.
    void toggle(Ctl entry, CommandCode onCode, CommandCode offCode);

    Context& m_ctx;
};

}  // namespace varda
