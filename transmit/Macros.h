#pragma once
// Canned texts (CQ, Rig), the OVER and QRZ macros, the callsign upload request and CW ID. The texts
// go into the transmit ring through txPut; CQ, OVER and QRZ also ask the command channel to return to
// receive once the ring has drained. A canned-text file that cannot be read changes nothing. The bytes
// that find the ring full are dropped, and the operator hears one warning per click, however many.
#include <array>
#include <cstdint>
#include <string_view>

#include "ground/Context.h"

namespace varda {

// The group's callsign fields, "CALLS in GROUP", field 1 first.
inline constexpr std::array<Ctl, 5> kCallFields{Ctl::call1, Ctl::call2, Ctl::call3, Ctl::call4, Ctl::call5};

class Macros {
public:
    explicit Macros(Context& context) : m_ctx(context) {}

    void CQButtonClick();
    void RigButtonClick();
    // Double click on call1 .. call5 (field 1 .. 5).
    void overClick(int field);
    void Button5Click();
    void MYCButtonClick();
    // The CWID radio buttons; the window calls these only when the selection changes.
    void CWIDONButtonClick();
    void CWIDOFFButtonClick();
    void cwcllClick();

private:
    // False when the ring was full.
    bool txPut(std::uint8_t byte);
    // Ends a click that queued text: one warning if the ring refused any of it.
    void warnIfRingFull();
    // A space, then the text's bytes.
    void txPutWord(std::string_view text);

    Context& m_ctx;
    bool m_ringFull = false;
};

}  // namespace varda
