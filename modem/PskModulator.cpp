#include "modem/PskModulator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "modem/Varicode.h"

namespace varda::modem {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::complex<double> phasor(int quarterTurns) {
    constexpr std::complex<double> kPhasors[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    return kPhasors[quarterTurns & 3];
}

}  // namespace

PskModulator::PskModulator(ModulatorConfig config) : m_config(config) { setBaud(config.baud); }

void PskModulator::setBaud(double baud) {
    if (baud > 0.0) m_config.baud = baud;
}

int PskModulator::frameSymbols(double baud) { return std::max(8, static_cast<int>(std::lround(32.0 * baud / 31.25))); }

void PskModulator::key(bool on) {
    m_keyed = on;
    if (!on) return;
    if (m_stage == Stage::Sending) return;
    // From silence, or taken back during the postamble: start over with a preamble.
    if (m_stage == Stage::Silent) {
        m_encoder.reset();
        m_quarterTurns = 0;
        m_to = 0.0;
        m_symbolTime = 1.0;  // the first sample starts a symbol
    }
    m_queue.clear();
    m_queue.insert(m_queue.end(), static_cast<std::size_t>(frameSymbols(m_config.baud)), Item::Zero);
    m_stage = Stage::Sending;
}

void PskModulator::queueCharacter(std::uint8_t c) {
    for (char b : varicodeBits(c)) m_queue.push_back(b == '1' ? Item::One : Item::Zero);
    m_queue.push_back(Item::Zero);
    m_queue.push_back(Item::Zero);
    m_charInQueue = c;
}

void PskModulator::refill() {
    if (m_charInQueue) {
        const auto sent = *m_charInQueue;
        m_charInQueue.reset();
        if (onCharSent) onCharSent(sent);
    }
    switch (m_stage) {
    case Stage::Sending: {
        // A character without a code (above 127) is skipped: pull the next one (a few times at
        // most, then idle). Idle is two zeros (reversals).
        std::optional<std::uint8_t> c;
        for (int tries = 0; tries < 8 && m_keyed && nextChar; ++tries) {
            c = nextChar();
            if (!c || !varicodeBits(*c).empty()) break;
            c.reset();
        }
        if (c) {
            queueCharacter(*c);
        } else if (m_keyed) {
            m_queue.insert(m_queue.end(), 2, Item::Zero);
        } else {
            const auto n = static_cast<std::size_t>(frameSymbols(m_config.baud));
            // QPSK first flushes the encoder with zeros so the receiver's decoder can decide the
            // last bits; both modes then end on steady carrier.
            if (m_config.mode == PskMode::Qpsk) m_queue.insert(m_queue.end(), n, Item::Zero);
            m_queue.insert(m_queue.end(), n, Item::Hold);
            m_stage = Stage::Postamble;
        }
        break;
    }
    case Stage::Postamble:
        m_queue.push_back(Item::Off);
        m_stage = Stage::FadeOut;
        break;
    case Stage::FadeOut:
    case Stage::Silent:
        m_stage = Stage::Silent;
        break;
    }
}

void PskModulator::startSymbol() {
    m_from = m_to;
    m_symbolStep = m_config.baud / m_config.sampleRate;
    if (m_queue.empty()) refill();
    if (m_queue.empty()) {
        m_to = 0.0;
        return;
    }
    const Item item = m_queue.front();
    m_queue.pop_front();
    if (item == Item::Off) {
        m_to = 0.0;
        return;
    }
    int step = 0;
    if (item != Item::Hold) {
        const int bit = item == Item::One ? 1 : 0;
        if (m_config.mode == PskMode::Qpsk) {
            step = m_encoder.push(bit);
            if (m_config.reverse) step = (4 - step) & 3;
        } else {
            step = bit != 0 ? 0 : 2;
        }
    }
    m_quarterTurns = (m_quarterTurns + step) & 3;
    m_to = phasor(m_quarterTurns);
}

void PskModulator::addTo(float* out, std::size_t n) {
    for (std::size_t i = 0; i < n && m_stage != Stage::Silent; ++i) {
        if (m_symbolTime >= 1.0) {
            m_symbolTime -= 1.0;
            startSymbol();
            if (m_stage == Stage::Silent) break;
        }
        // The old phase fades out as the new one fades in; a reversal passes through zero.
        const double fade = 0.5 + 0.5 * std::cos(std::numbers::pi * m_symbolTime);
        const std::complex<double> base = fade * m_from + (1.0 - fade) * m_to;
        const std::complex<double> carrier = std::polar(1.0, m_carrierPhase);
        out[i] += static_cast<float>(m_config.amplitude * (base * carrier).real());
        m_carrierPhase += kTwoPi * m_config.frequency / m_config.sampleRate;
        if (m_carrierPhase >= kTwoPi) m_carrierPhase -= kTwoPi;
        m_symbolTime += m_symbolStep;
    }
}

}  // namespace varda::modem
