#pragma once
// The operator's transmitter. The board keys it on the TX command; the modulator pulls one character
// at a time, which the board fetches from the terminal with a transmit poll. One character is held
// ready so the modulator rarely has to send idle while a poll is under way. Each character is echoed
// to the terminal once it has been modulated. On the RX command the held character is still sent,
// then the postamble, then, with CW ID on, the own callsign in Morse.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "modem/SampleRate.h"
#include "modem/MorseKeyer.h"
#include "modem/PskModulator.h"

namespace varda::board {

struct TxSettings {
    double frequency = 1000.0;
    modem::PskMode mode = modem::PskMode::Bpsk;
    double baud = 31.25;
    bool reverse = false;
    double amplitude = 0.4;
};

class Transmitter {
public:
    explicit Transmitter(double sampleRate = modem::kSampleRate);

    void start(const TxSettings& settings);  // TX
    void stop();                             // RX: finish what is held, then key down
    void sendCwId(const std::string& callsign, double frequency, double amplitude);
    void setCwIdAtEnd(std::string callsign) { m_cwIdAtEnd = std::move(callsign); }  // empty: none
    void setAmplitude(double amplitude);

    // The modulator took the held character (or found none): a transmit poll may fetch the next.
    bool wantsCharacter() const { return m_pollWanted && m_keyed && !m_stopping; }
    void pollSent() { m_pollWanted = false; }
    void offerCharacter(std::uint8_t c);

    bool keyed() const { return m_keyed; }
    // Keyed, or still sounding the postamble or the Morse identification.
    bool onAir() const;

    void addTo(float* out, std::size_t n);

    std::function<void(std::uint8_t)> onEcho;
    // The transmission ended (modulator silent); the text as the terminal sent it.
    std::function<void(const std::string&)> onOverEnd;

private:
    modem::PskModulator m_modulator;
    modem::MorseKeyer m_keyer;
    TxSettings m_settings;
    // Characters fetched and not yet modulated: one a poll, but a busy terminal's late answer can
    // arrive together with the next poll's.
    std::deque<std::uint8_t> m_held;
    bool m_keyed = false;
    bool m_stopping = false;
    bool m_drained = false;
    bool m_pollWanted = false;
    bool m_overOpen = false;
    std::string m_over;
    std::string m_cwIdAtEnd;
};

}  // namespace varda::board
