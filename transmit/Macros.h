#pragma once
// Canned texts (CQ, Rig), the OVER and QRZ macros, the callsign upload request and CW ID.
#include <cstdint>

#include "app/Context.h"

namespace varda {

class Macros {
public:
    explicit Macros(Context& context) : m_ctx(context) {}

    void CQButtonClick();
    void RigButtonClick();
    void overClick(int field);
    void Button5Click();
    void MYCButtonClick();
    void CWIDONButtonClick();
    void CWIDOFFButtonClick();
    void cwcllClick();

private:
    Context& m_ctx;
};

}  // namespace varda
