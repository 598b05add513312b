#pragma once
// The transmitter of the PSK keyboard modes: varicode characters (each followed by "00") as BPSK, or
// through the rate-1/2 code as QPSK, with the cosine cross-fade between symbols, a preamble of
// reversals before the text and a postamble of steady carrier after it.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "modem/SampleRate.h"
#include "modem/ConvolutionalCode.h"

namespace varda::modem {

enum class PskMode { Bpsk, Qpsk };

struct ModulatorConfig {
    double sampleRate = kSampleRate;
    double baud = 31.25;
    PskMode mode = PskMode::Bpsk;
    bool reverse = false;
    double frequency = 1000;
    double amplitude = 0.5;  // peak of the carrier
};

class PskModulator {
public:
    explicit PskModulator(ModulatorConfig config);

    // Frequency, level and sideband act at once; mode and rate from the next symbol on.
    void setFrequency(double hz) { m_config.frequency = hz; }
    void setMode(PskMode mode) { m_config.mode = mode; }
    void setBaud(double baud);
    void setReverse(bool on) { m_config.reverse = on; }
    void setAmplitude(double amplitude) { m_config.amplitude = amplitude; }

    // On: preamble, then characters. Off: the character under way is finished, then the postamble,
    // then silence.
    void key(bool on);
    bool keyed() const { return m_keyed; }
    bool active() const { return m_stage != Stage::Silent; }  // still producing samples

    // Adds this transmitter's samples to out (other signals may be there already).
    void addTo(float* out, std::size_t n);

    std::function<std::optional<std::uint8_t>()> nextChar;  // nullopt: nothing to send, idle
    std::function<void(std::uint8_t)> onCharSent;           // after the character's last bit left

    // Mean power of keyboard text (its reversals pass through zero) against the steady carrier's
    // A^2 / 2: 0.78 for BPSK, 0.77 for QPSK at every rate.
    static constexpr double kTextPowerRatio = 0.775;

    // Symbols of preamble (reversals) and postamble (steady carrier): 32 at 31.25 baud, scaled.
    static int frameSymbols(double baud);

private:
    enum class Stage { Silent, Sending, Postamble, FadeOut };
    enum class Item : std::uint8_t { Zero, One, Hold, Off };

    void startSymbol();
    void refill();
    void queueCharacter(std::uint8_t c);

    ModulatorConfig m_config;
    Stage m_stage = Stage::Silent;
    bool m_keyed = false;
    std::deque<Item> m_queue;
    std::optional<std::uint8_t> m_charInQueue;
    ConvolutionalEncoder m_encoder;
    int m_quarterTurns = 0;       // carrier phase of the current symbol
    std::complex<double> m_from;  // baseband at the start of the symbol
    std::complex<double> m_to;    // and at its end
    double m_symbolTime = 0.0;    // position in the symbol, 0..1
    double m_symbolStep = 0.0;    // per sample
    double m_carrierPhase = 0.0;  // radians
};

}  // namespace varda::modem
