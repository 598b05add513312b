/*
 * Encoding and decoding share one table of code strings, indexed by character value. Sending reads
 * a string straight from it; receiving goes through a reverse table built from the same strings,
 * so the two directions cannot disagree. The decoder holds its partial code between calls, so bits
 * must arrive singly and in order, and a character comes out only on the second zero after its
 * code.
 */
#include "modem/Varicode.h"

#include <array>

namespace varda::modem {
namespace {

constexpr std::array<std::string_view, 128> kCodes = {
    // 0 - 15
    "1010101011", "1011011011", "1011101101", "1101110111", "1011101011", "1101011111", "1011101111",
    "1011111101", "1011111111", "11101111", "11101", "1101101111", "1011011101", "11111", "1101110101",
    "1110101011",
    // 16 - 31
    "1011110111", "1011110101", "1110101101", "1110101111", "1101011011", "1101101011", "1101101101",
    "1101010111", "1101111011", "1101111101", "1110110111", "1101010101", "1101011101", "1110111011",
    "1011111011", "1101111111",
    // 32 - 47: space ! " # $ % & ' ( ) * + , - . /
    "1", "111111111", "101011111", "111110101", "111011011", "1011010101", "1010111011", "101111111",
    "11111011", "11110111", "101101111", "111011111", "1110101", "110101", "1010111", "110101111",
    // 48 - 63: 0 - 9 : ; < = > ?
    "10110111", "10111101", "11101101", "11111111", "101110111", "101011011", "101101011", "110101101",
    "110101011", "110110111", "11110101", "110111101", "111101101", "1010101", "111010111",
    "1010101111",
    // 64 - 79: @ A - O
    "1010111101", "1111101", "11101011", "10101101", "10110101", "1110111", "11011011", "11111101",
    "101010101", "1111111", "111111101", "101111101", "11010111", "10111011", "11011101", "10101011",
    // 80 - 95: P - Z [ \ ] ^ _
    "11010101", "111011101", "10101111", "1101111", "1101101", "101010111", "110110101", "101011101",
    "101110101", "101111011", "1010101101", "111110111", "111101111", "111111011", "1010111111",
    "101101101",
    // 96 - 111: ` a - o
    "1011011111", "1011", "1011111", "101111", "101101", "11", "111101", "1011011", "101011", "1101",
    "111101011", "10111111", "11011", "111011", "1111", "111",
    // 112 - 127: p - z { | } ~ DEL
    "111111", "110111111", "10101", "10111", "101", "110111", "1111011", "1101011", "11011111",
    "1011101", "111010101", "1010110111", "110111011", "1010110101", "1011010111", "1110110101",
};

// Must be at least the longest string in kCodes: it sizes the reverse table, whose largest key is
// eleven ones, 2047 of 2048 entries.
constexpr int kLongestCode = 10;

// Lookup by (1 << length) | bits, so codes of different lengths never collide.
const std::array<std::int16_t, (2 << kLongestCode)>& decodeTable() {
    // Built on the first call and shared by every decoder afterwards; initialisation of a local
    // static is thread-safe.
    static const auto table = [] {
        std::array<std::int16_t, (2 << kLongestCode)> t{};
        t.fill(-1);
        for (std::size_t c = 0; c < kCodes.size(); ++c) {
            // The leading 1 marks the length: "11" (e) gives 1, 3, 7, so entry 7 holds 101.
            std::uint32_t key = 1;
            for (char b : kCodes[c]) key = (key << 1) | (b == '1' ? 1u : 0u);
            t[key] = static_cast<std::int16_t>(c);
        }
        return t;
    }();
    return table;
}

}  // namespace

std::string_view varicodeBits(std::uint8_t ascii) {
    return ascii < kCodes.size() ? kCodes[ascii] : std::string_view{};
}

std::optional<std::uint8_t> VaricodeDecoder::pushBit(int bit) {
    auto append = [this](std::uint32_t b) {
        // Stopping here keeps the lookup index inside the table; the flag makes the whole code
        // void at the next gap.
        if (m_length >= kLongestCode) {
            m_overflow = true;
            return;
        }
        m_bits = (m_bits << 1) | b;
        ++m_length;
    };
    if (bit != 0) {
        // A zero is held back until the next bit shows whether it belongs to the code or begins
        // the gap. For 1, 0, 1 the bits become 5 with length 3; two zeros then look up 8 | 5 = 13,
        // which is t.
        if (m_zeros == 1) append(0);  // a single zero inside a code
        append(1);
        m_zeros = 0;
        return std::nullopt;
    }
    // Stays at 2 through idle, so the 1 that ends it adds no zero in front of the new code.
    if (m_zeros < 2) ++m_zeros;
    if (m_zeros != 2 || (m_length == 0 && !m_overflow)) return std::nullopt;
    // "00": the code before it is complete.
    std::optional<std::uint8_t> result;
    if (!m_overflow) {
        const auto value = decodeTable()[(1u << m_length) | m_bits];
        if (value >= 0) result = static_cast<std::uint8_t>(value);
    }
    // Cleared even when nothing was found, so a damaged code costs no more than the text up to its
    // gap.
    m_bits = 0;
    m_length = 0;
    m_overflow = false;
    return result;
}

void VaricodeDecoder::reset() { *this = VaricodeDecoder{}; }

}  // namespace varda::modem
