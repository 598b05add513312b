#pragma once
// BPSK/QPSK, the symbol rates, the QPSK variants and the RRC and IQ toggles.
#include <cstdint>

#include "app/Context.h"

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
    Context& m_ctx;
};

}  // namespace varda
