#include "transmit/Keyboard.h"

#include <array>

#include "ground/LineNames.h"
#include "ground/Reflection.h"
#include "ground/TxRing.h"

namespace varda {

namespace {

constexpr std::uint8_t kCtrlZ = 26;

struct Expansion {
    std::uint8_t code, first, second;
};

// Windows-1252 umlauts and the two bytes each is sent as.
constexpr Expansion kUmlauts[] = {
    {196, 'A', 'e'}, {214, 'O', 'e'}, {220, 'U', 'e'}, {228, 'a', 'e'}, {246, 'o', 'e'}, {252, 'u', 'e'},
};

}  // namespace

bool Keyboard::INPUTKeyPress(std::uint8_t k) {
    TerminalState& s = m_ctx.state;
    Form& form = m_ctx.form;
    if (k == kCtrlZ) {
        s.invertText = !s.invertText;
        form.setColor(Ctl::INPUT, s.invertText ? colors::clAqua : form.windowColor());
        return true;
    }
    const std::uint8_t x = s.invertText ? reflect(k) : k;
    // The umlaut test is made on the reflected code; the expansion's bytes are not reflected.
    std::array<std::uint8_t, 2> bytes{x, 0};
    std::int32_t count = x == 0 ? 0 : 1;  // a 0 is never queued
    if (form.tick(Ctl::Umlaute1)) {
        for (const Expansion& e : kUmlauts) {
            if (e.code == x) {
                bytes = {e.first, e.second};
                count = 2;
            }
        }
    }
    TxRing ring(s);
    // A key goes whole or not at all, so no umlaut is sent as half of its expansion.
    if (ring.room() < count) {
        form.beep();
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) ring.txPut(bytes[static_cast<std::size_t>(i)]);
    return true;
}

void Keyboard::TXMClick() {
    m_ctx.state.pendingCommand = cmdTx;
    m_ctx.form.setFocus(Ctl::INPUT);
    m_ctx.form.setDown(Ctl::TXSpeedButton);
}

void Keyboard::RXMClick() {
    TerminalState& s = m_ctx.state;
    s.pendingCommand = cmdRx;
    TxRing(s).dropUnsent();
    m_ctx.form.setDown(Ctl::RXSpeedButton);
}

void Keyboard::Umlaute1Click() { m_ctx.form.setTick(Ctl::Umlaute1, !m_ctx.form.tick(Ctl::Umlaute1)); }

}  // namespace varda
