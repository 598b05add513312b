#pragma once
// The board's receiver: the demodulator at the tuned frequency turns the band into text bytes for
// the terminal and phase samples for its tuning dial. Text follows the terminal's conventions: a
// carriage return ends a line (a line feed becomes one, and the line feed of a CR LF pair is
// dropped), other control characters except backspace are dropped, 0 never goes out. While the
// board transmits, the receiver is muted. The decoder reads a moment behind the audio (see
// PskDemodulator::latencySeconds), so the muting follows the audio it was set for: the tail of an
// over heard before keying still comes through, and the board's own signal never does.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "modem/SampleRate.h"
#include "modem/PskDemodulator.h"

namespace varda::board {

class Receiver {
public:
    explicit Receiver(double sampleRate = modem::kSampleRate);

    modem::PskDemodulator& demodulator() { return m_demodulator; }
    const modem::PskDemodulator& demodulator() const { return m_demodulator; }

    // From the next audio on.
    void setMuted(bool muted);
    void process(const float* audio, std::size_t n);

    // Audio input level for the status frame, 0..7, from the RMS of the latest audio.
    std::uint8_t inputLevel() const { return m_level; }

    std::function<void(std::uint8_t)> onText;
    std::function<void(std::uint8_t)> onPhase;

    // The byte a received character becomes on the line, or nothing. Public for tests.
    static std::optional<std::uint8_t> textByte(std::uint8_t c, std::uint8_t previous);

private:
    struct MuteChange {
        std::uint64_t at;  // audio sample
        bool muted;
    };
    bool mutedAtDecoder() const;

    modem::PskDemodulator m_demodulator;
    bool m_muted = false;                  // as last set
    bool m_mutedBefore = false;            // before the first change kept
    std::deque<MuteChange> m_muteChanges;  // those the decoder has not yet read past
    std::uint64_t m_samples = 0;           // audio taken so far
    std::uint64_t m_decoderAt = 0;         // the audio sample the decoder is reading now
    std::uint8_t m_previous = 0;
    std::uint8_t m_level = 0;
    double m_power = 0.0;
};

}  // namespace varda::board
