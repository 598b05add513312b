#pragma once
// Varicode: the variable-length bit codes of the PSK keyboard modes. Every code starts and ends with 1
// and holds no "00", so two zeros in a row mark the gap between characters.
#include <cstdint>
#include <optional>
#include <string_view>

namespace varda::modem {

// The code of an ASCII character as a string of '0' and '1', first bit sent first; empty above 127.
std::string_view varicodeBits(std::uint8_t ascii);

// Turns a stream of received bits back into characters: bits are collected until "00" arrives, then
// what came before is looked up. Runs of zeros (idle) and unknown or over-long codes give nothing.
class VaricodeDecoder {
public:
    std::optional<std::uint8_t> pushBit(int bit);
    void reset();

private:
    std::uint32_t m_bits = 0;
    int m_length = 0;
    int m_zeros = 2;  // as after a gap, so a leading 1 starts a fresh code
    bool m_overflow = false;
};

}  // namespace varda::modem
