#pragma once
// Key handling of the INPUT box (reflection, umlaut expansion) and the RX/TX switches.
#include <cstdint>

#include "ground/Context.h"

namespace varda {

class Keyboard {
public:
    explicit Keyboard(Context& context) : m_ctx(context) {}

    // Queues what key k types. A key that finds no room in the ring is dropped with one warning; the
    // result is then false.
    bool INPUTKeyPress(std::uint8_t k);
    void TXMClick();
    void RXMClick();
    void Umlaute1Click();

private:
    Context& m_ctx;
};

}  // namespace varda
