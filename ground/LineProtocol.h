#pragma once
// The serial line between the board and the terminal, as both ends see it: the stream grammar's
// escape byte and frame types, the spectrum frame's geometry, and the symbol rates the rate codes
// select. The command codes and their payloads are in CommandCodes.h. The terminal and the simulated
// board both build on this file, so neither can drift from the other.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ground/CommandCodes.h"

namespace varda {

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

// One symbol rate: its code, its factor on kBaseBaud (which also scales the narrow spectral view), its
// name in the "M&ode" menu and the coefficient file that follows the code.
struct SymbolRate {
    CommandCode code;
    double rateScale;  // 1.43 is held as the nearest double
    std::string_view modeName;
    std::string_view coefficientFile;
};

// In menu order.
inline constexpr std::array<SymbolRate, 6> kSymbolRates{{
    {cmdRate16, 0.5, "Varda16", "dez16.inc"},
    {cmdRate21, 0.75, "Varda21", "dez16.inc"},
    {cmdRate31, 1.0, "PSK31", "dez31.inc"},
    {cmdRate42, 1.43, "Varda42", "dez31.inc"},
    {cmdRate62, 2.0, "Varda62", "dez62.inc"},
    {cmdRate124, 4.0, "Varda124", "dez124.inc"},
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

}  // namespace varda
