#pragma once
// The board's receiver: the demodulator at the tuned frequency turns the band into text bytes for
// the terminal and phase samples for its tuning dial. Text follows the terminal's conventions: a
// carriage return ends a line (a line feed becomes one, and the line feed of a CR LF pair is
// dropped), other control characters except backspace are dropped, 0 never goes out. While the
// board transmits, the receiver is muted.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sim/modem/PskDemodulator.h"

namespace varda::sim {

class Receiver {
public:
    explicit Receiver(double sampleRate = 8000.0);

    PskDemodulator& demodulator() { return m_demodulator; }
    const PskDemodulator& demodulator() const { return m_demodulator; }

    void setMuted(bool muted) { m_muted = muted; }
    void process(const float* audio, std::size_t n);

    // Audio input level for the status frame, 0..7, from the RMS of the latest audio.
    std::uint8_t inputLevel() const { return m_level; }

    std::function<void(std::uint8_t)> onText;
    std::function<void(std::uint8_t)> onPhase;

    // The byte a received character becomes on the line, or nothing. Public for tests.
    static std::optional<std::uint8_t> textByte(std::uint8_t c, std::uint8_t previous);

private:
    PskDemodulator m_demodulator;
    bool m_muted = false;
    std::uint8_t m_previous = 0;
    std::uint8_t m_level = 0;
    double m_power = 0.0;
};

}  // namespace varda::sim
