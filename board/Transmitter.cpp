/*
 * Mixes an over of PSK text into the caller's buffer, followed by a Morse identification when one
 * is set. Characters queue in m_held until the modulator pulls them through nextChar. After
 * stop(), a pull that finds the queue empty sets m_drained, and addTo then releases the key.
 * Blocks must keep coming through addTo, since it alone notices the end of an over.
 */
#include "board/Transmitter.h"

namespace varda::board {

namespace {
constexpr double kCwWpm = 20.0;
constexpr std::uint8_t kBackspace = 8;
}  // namespace

Transmitter::Transmitter(double sampleRate)
    : m_modulator(modem::ModulatorConfig{.sampleRate = sampleRate}), m_keyer(sampleRate) {
    m_keyer.setWpm(kCwWpm);
    // Both callbacks capture this, so the object must stay at its address.
    m_modulator.nextChar = [this]() -> std::optional<std::uint8_t> {
        m_pollWanted = true;
        std::optional<std::uint8_t> c;
        if (!m_held.empty()) {
            c = m_held.front();
            m_held.pop_front();
        }
        // Asked for more after the last character: that one has gone out whole.
        if (!c && m_stopping) m_drained = true;
        return c;
    };
    m_modulator.onCharSent = [this](std::uint8_t c) {
        // A backspace edits the collected text: C, W, 8, Q leaves "CQ".
        if (c == kBackspace) {
            if (!m_over.empty()) m_over.pop_back();
        } else {
            m_over += static_cast<char>(c);
        }
        if (onEcho) onEcho(c);
    };
}

void Transmitter::start(const TxSettings& settings) {
    if (m_keyed) return;
    m_settings = settings;
    m_modulator.setFrequency(settings.frequency);
    m_modulator.setMode(settings.mode);
    m_modulator.setBaud(settings.baud);
    m_modulator.setReverse(settings.reverse);
    m_modulator.setAmplitude(settings.amplitude);
    m_held.clear();
    m_keyed = true;
    m_stopping = false;
    m_drained = false;
    m_pollWanted = true;  // fetch the first character during the preamble
    // Keying again before the last over has ended extends its text.
    if (!m_overOpen) m_over.clear();
    m_overOpen = true;
    m_modulator.key(true);
}

void Transmitter::stop() {
    if (!m_keyed) return;
    m_stopping = true;
}

void Transmitter::sendCwId(const std::string& callsign, double frequency, double amplitude) {
    if (callsign.empty()) return;
    m_keyer.setFrequency(frequency);
    m_keyer.setAmplitude(amplitude);
    m_keyer.send(callsign);
}

void Transmitter::setAmplitude(double amplitude) {
    m_settings.amplitude = amplitude;
    m_modulator.setAmplitude(amplitude);
    m_keyer.setAmplitude(amplitude);
}

void Transmitter::offerCharacter(std::uint8_t c) {
    if (!m_keyed || m_stopping) return;
    m_held.push_back(c);
}

bool Transmitter::onAir() const { return m_keyed || m_modulator.active() || m_keyer.active(); }

void Transmitter::addTo(float* out, std::size_t n) {
    // Sampled before rendering, so the step from sounding to silent is caught in the block where
    // it happens.
    const bool wasSounding = m_modulator.active();
    m_modulator.addTo(out, n);
    // Key down only once the modulator asked for more after the last character, so that character
    // is not cut off.
    if (m_stopping && m_keyed && m_drained) {
        m_modulator.key(false);
        m_keyed = false;
    }
    if (wasSounding && !m_modulator.active() && !m_keyed) {
        // Queued before the keyer renders below, so the Morse can begin in this block; onOverEnd
        // is called before it has sounded.
        if (!m_cwIdAtEnd.empty()) sendCwId(m_cwIdAtEnd, m_settings.frequency, m_settings.amplitude);
        m_overOpen = false;
        if (onOverEnd) onOverEnd(m_over);
    }
    m_keyer.addTo(out, n);
}

}  // namespace varda::board
