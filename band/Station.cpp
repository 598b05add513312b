/*
 * Turns queued text into a drifting, optionally faded signal. send() keys the modulator, which
 * pulls characters through a callback as render() asks for samples; once the callback has run dry,
 * render() unkeys it at the end of that block.
 */
#include "band/Station.h"

#include <cmath>
#include <numbers>

namespace varda::band {

Station::Station(const StationSetup& setup, double sampleRate)
    : m_setup(setup),
      m_modulator(modem::ModulatorConfig{sampleRate, 31.25 * setup.mode.rateScale, setup.mode.mode, false,
                                  setup.frequency, setup.amplitude}) {
    // Captures this, so the station must stay at its address.
    m_modulator.nextChar = [this]() -> std::optional<std::uint8_t> {
        if (m_pos < m_text.size()) return static_cast<std::uint8_t>(m_text[m_pos++]);
        m_textDone = true;
        return std::nullopt;
    };
}

void Station::setAmplitude(double amplitude) {
    m_setup.amplitude = amplitude;
    m_modulator.setAmplitude(amplitude);
}

void Station::send(const std::string& text) {
    // A finished over is dropped only here, so text() can still show it; text sent during an over
    // extends it.
    if (m_pos >= m_text.size()) {
        m_text.clear();
        m_pos = 0;
    }
    m_text += text;
    m_textDone = false;
    if (!m_modulator.keyed()) m_modulator.key(true);
}

void Station::render(float* out, std::size_t n, double seconds) {
    if (!busy()) return;
    const double wander =
        m_setup.driftHz * std::sin(2.0 * std::numbers::pi * seconds / m_setup.driftPeriodS + m_setup.driftPhase);
    m_modulator.setFrequency(m_setup.frequency + wander);
    if (m_fading) {
        // The channel works in place, so it gets a buffer of its own; run on `out`, it would fade
        // the other signals there too.
        m_faded.assign(n, 0.0f);
        m_modulator.addTo(m_faded.data(), n);
        m_fading->process(m_faded.data(), n);
        for (std::size_t i = 0; i < n; ++i) out[i] += m_faded[i];
    } else {
        m_modulator.addTo(out, n);
    }
    // The text ran out inside this block: the over ends with the postamble.
    if (m_textDone && m_pos >= m_text.size() && m_modulator.keyed()) m_modulator.key(false);
}

}  // namespace varda::band
