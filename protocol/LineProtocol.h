#pragma once
// The serial line between the board and the terminal, as both ends see it: the stream grammar's
// escape byte and frame types, the spectrum frame's geometry, the symbol rates the rate codes select,
// and the encodings of the numbers the line carries. The command codes and their payloads are in
// CommandCodes.h. The terminal and every board build on this file, so neither end can drift from the
// other. How the terminal names the rates (mode captions, coefficient files) is the terminal's own.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "protocol/CommandCodes.h"

namespace varda::protocol {

// The board's stream: text bytes, and frames behind the escape byte. The type byte alone fixes the
// body length; there is no length field, checksum or end marker. The terminal's replies put the same
// escape byte before a command code.
inline constexpr std::uint8_t kEscape = 0x00;

enum FrameType : std::uint8_t {
    kTxPoll = 1,          // no body: the next byte to transmit, please
    kCommandPoll = 2,     // no body: the next command, please
    kStatusFrame = 3,     // frequency high byte, frequency low byte, flags
    kIdentFrame = 4,      // one byte: the firmware's identification
    kSpectrumFrame = 5,   // kSpectrumBins level bytes, bin 0 first
};
inline constexpr int kStatusBodyBytes = 3;

// The identification frame's byte: what this board's firmware reports when it comes up.
inline constexpr std::uint8_t kIdentification = 7;

// The status frame's frequency: quarter hertz, high byte first, 0..16383.75 Hz.
inline constexpr double kStatusFrequencyStepHz = 0.25;
inline std::array<std::uint8_t, 2> statusFrequencyBytes(double hz) {
    const long quarters = std::clamp(std::lround(hz / kStatusFrequencyStepHz), 0L, 65535L);
    return {static_cast<std::uint8_t>(quarters >> 8), static_cast<std::uint8_t>(quarters & 0xFF)};
}
constexpr double statusFrequencyHz(std::uint8_t hi, std::uint8_t lo) { return (hi * 256 + lo) * kStatusFrequencyStepHz; }

// The set-frequency payload: whole hertz, high byte first (each byte after a long pause).
constexpr std::array<std::uint8_t, 2> setFrequencyBytes(std::int32_t hz) {
    return {static_cast<std::uint8_t>((static_cast<std::uint32_t>(hz) >> 8) & 0xFF), static_cast<std::uint8_t>(hz & 0xFF)};
}
constexpr int setFrequencyHz(std::uint8_t hi, std::uint8_t lo) { return hi * 256 + lo; }

// A coefficient upload: each value a 32-bit IEEE single, most significant byte first.
inline constexpr std::size_t kCoefficientBytes = 4;
constexpr std::array<std::uint8_t, kCoefficientBytes> coefficientBytes(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}
constexpr float coefficientValue(std::span<const std::uint8_t, kCoefficientBytes> bytes) {
    return std::bit_cast<float>((std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                                (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]});
}

// The status frame's flags byte: the audio input level 0..7 in its low three bits, then one bit each.
inline constexpr std::uint8_t kStatusLevelMask = 0x07;
enum StatusFlag : std::uint8_t {
    kStatusDcd = 0x08,
    kStatusCwId = 0x10,
    kStatusReverse = 0x20,
    kStatusQpsk = 0x40,
    kStatusOnAir = 0x80,  // the transmitter is keyed
};

// Every type byte that is not a frame type (0 and 6..255) is a phase sample for the tuning dial.
constexpr bool isFrameType(std::uint8_t type) { return type >= kTxPoll && type <= kSpectrumFrame; }

// Spectrum frames: one level byte per bin, in dB. Bin 0 is the centre of the view; bins 1..255 lie
// above it, 256..511 below, rising towards the centre. On screen bin 0 is always drawn at column 256.
inline constexpr std::int32_t kSpectrumBins = 512;
inline constexpr int kCentreColumn = 256;
// The spectrum's unit of frequency: one bin of the narrow view at rateScale 1, which is centred on the
// tuned frequency and scales with rateScale. A bin of the wide view is freqScale (8.0) units, 7.8125 Hz,
// so its 512 bins span 0..4 kHz with bin 0 at 2 kHz.
inline constexpr double kSpectrumUnitHz = 0.9765625;
inline constexpr double kWideCentreHz = 2000.0;
inline constexpr double kWideBinHz = 8.0 * kSpectrumUnitHz;

// The symbol rate of the rate codes: kBaseBaud times rateScale.
inline constexpr double kBaseBaud = 31.25;

// One symbol rate: its code, its factor on kBaseBaud (which also scales the narrow spectral view), and
// the rate whose receive filter follows the code: two of the rates take the filter of the rate below.
struct SymbolRate {
    CommandCode code;
    double rateScale;  // 1.43 is held as the nearest double
    CommandCode filterOf;
};

// From the slowest.
inline constexpr std::array<SymbolRate, 6> kSymbolRates{{
    {cmdRate16, 0.5, cmdRate16},
    {cmdRate21, 0.75, cmdRate16},
    {cmdRate31, 1.0, cmdRate31},
    {cmdRate42, 1.43, cmdRate31},
    {cmdRate62, 2.0, cmdRate62},
    {cmdRate124, 4.0, cmdRate124},
}};

constexpr std::optional<SymbolRate> findSymbolRate(std::uint8_t code) {
    for (const SymbolRate& rate : kSymbolRates) {
        if (rate.code == code) return rate;
    }
    return std::nullopt;
}

// A code is followed by a coefficient file exactly when it selects a symbol rate.
static_assert([] {
    for (const CommandInfo& info : kCommandTable) {
        if ((info.payload == Payload::Coefficients) != findSymbolRate(info.code).has_value()) return false;
    }
    return true;
}());

}  // namespace varda::protocol
