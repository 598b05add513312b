#pragma once
// Every program-wide variable of the terminal, under its given name and type. The subsystems get a
// reference to one instance; there are no other globals. At program start every variable is zero
// (numbers 0, flags false, buffers all 0); the start-up sequence then gives some of them other values,
// and `runningState()` is the state as a completed start-up leaves it, for tests and tools.
#include <array>
#include <cstdint>

#include "ground/LineNames.h"

namespace varda {

inline constexpr std::int32_t kRingSize = 10000;         // positions 1 .. 10000
inline constexpr std::int32_t kRingCapacity = kRingSize - 1;  // equal positions read as empty
inline constexpr int kMemoryCount = 6;

struct SpectrumEntry {
    std::array<std::int32_t, 2> bank{};  // bank 1 at [0], bank 2 at [1]
};

struct TerminalState {
    // Command register and transmit ring (the ring's positions move only through TxRing).
    std::uint8_t pendingCommand = 0;
    std::array<std::uint8_t, kRingSize + 1> txRing{};  // index 0 unused: positions are 1-based
    std::int32_t txReadPos = 0;
    std::int32_t txWritePos = 0;
    bool rxAfterCq = false;
    bool rxAfterOver = false;
    std::int32_t tickCount = 0;
    bool invertText = false;

    // Board status.
    bool onAir = false;
    double tunedFreq = 0.0;
    std::int32_t roundedTunedFreq = 0;

    // Scale factors.
    double freqScale = 0.0;
    double rateScale = 0.0;

    // Command payloads.
    std::int32_t freqCmdHi = 0;
    std::int32_t freqCmdLo = 0;
    std::int32_t nfLevel = 0;

    // Spectrum display.
    std::array<SpectrumEntry, kSpectrumBins> spectrumStore{};
    std::int32_t spectrumWriteBank = 0;
    std::int32_t spectrumOtherBank = 0;
    bool wideSpectrum = false;
    bool spectrumAverage = false;
    std::int32_t specOffset = 0;
    bool markerDrag = false;
    std::int32_t markerX = 0;
    bool decayReset = false;
    std::int32_t carrierX = 0;  // x of the carrier marker last drawn

    // Frequency memories, numbered 1 to 6 (index 0 unused).
    std::array<std::int32_t, kMemoryCount + 1> freqMemory{};
    std::int32_t lastRecalledMemory = 0;

    // Receive stream decoder.
    bool inFrame = false;
    std::uint8_t frameType = 0;
    std::int32_t frameByteCount = 0;
    std::int32_t statusHiByte = 0;
    std::int32_t statusLoByte = 0;

    // Command channel.
    std::int32_t callLength = 0;

    // Tuning indicator.
    double needleAngle = 0.0;

    // Modem switches.
    bool afcOn = false;
    bool fastLockOn = false;
    bool dcdOn = false;
    bool reverseOn = false;

    // Spectrum store access by bin (0..511) and bank number (1 or 2).
    std::int32_t& spectrum(int bin, int bankNumber) { return spectrumStore[static_cast<std::size_t>(bin)].bank[static_cast<std::size_t>(bankNumber - 1)]; }
    std::int32_t spectrum(int bin, int bankNumber) const { return spectrumStore[static_cast<std::size_t>(bin)].bank[static_cast<std::size_t>(bankNumber - 1)]; }
};

// The values a completed start-up gives (scales, ring positions, banks, view, trace offset).
inline TerminalState runningState() {
    TerminalState s;
    s.txReadPos = 1;
    s.txWritePos = 1;
    s.freqScale = 8.0;
    s.rateScale = 1.0;
    s.spectrumWriteBank = 2;
    s.spectrumOtherBank = 1;
    s.wideSpectrum = true;
    s.specOffset = 80;
    return s;
}

}  // namespace varda
