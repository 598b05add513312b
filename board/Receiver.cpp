/*
 * Feeds audio to the demodulator and gates the text and phase samples it reports through a mute
 * timeline. Mute changes are stamped with the count of audio samples taken, and each block first
 * works out which sample the decoder has reached, so the callbacks judge muting by that position
 * rather than by the latest setting. The same pass updates a smoothed input level.
 */
#include "board/Receiver.h"

#include <algorithm>
#include <cmath>

namespace varda::board {

namespace {
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr double kLevelSmoothing = 0.1;  // per block, about a tenth of a second to settle
}  // namespace

Receiver::Receiver(double sampleRate) : m_demodulator(modem::DemodulatorConfig{.sampleRate = sampleRate}) {
    m_demodulator.onChar = [this](std::uint8_t c) {
        // The previous character is tracked even while muted, so a CR LF pair split by a mute
        // change is still recognised.
        const std::optional<std::uint8_t> b = textByte(c, m_previous);
        m_previous = c;
        if (b && !mutedAtDecoder() && onText) onText(*b);
    };
    m_demodulator.onPhase = [this](std::uint8_t p) {
        // Types 1..5 would be frames on the line; the dial never gets them.
        if (p >= 1 && p <= 5) p = 6;
        if (!mutedAtDecoder() && onPhase) onPhase(p);
    };
}

std::optional<std::uint8_t> Receiver::textByte(std::uint8_t c, std::uint8_t previous) {
    if (c == kCarriageReturn) return c;
    if (c == kLineFeed) {
        // Only a line feed right after a carriage return vanishes: CR LF LF gives two carriage
        // returns.
        if (previous == kCarriageReturn) return std::nullopt;
        return kCarriageReturn;
    }
    if (c == kBackspace) return c;
    if (c < 32 || c == 127) return std::nullopt;
    return c;
}

void Receiver::setMuted(bool muted) {
    if (muted == m_muted) return;
    m_muted = muted;
    m_muteChanges.push_back({m_samples, muted});
}

bool Receiver::mutedAtDecoder() const {
    bool muted = m_mutedBefore;
    for (const MuteChange& c : m_muteChanges) {
        if (c.at > m_decoderAt) break;
        muted = c.muted;
    }
    return muted;
}

void Receiver::process(const float* audio, std::size_t n) {
    const auto behind = static_cast<std::uint64_t>(std::llround(m_demodulator.latencySeconds() * m_demodulator.sampleRate()));
    m_decoderAt = m_samples > behind ? m_samples - behind : 0;
    // Changes the decoder has passed collapse into one starting state, which keeps the queue
    // short.
    while (!m_muteChanges.empty() && m_muteChanges.front().at <= m_decoderAt) {
        m_mutedBefore = m_muteChanges.front().muted;
        m_muteChanges.pop_front();
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(audio[i]) * audio[i];
    if (n > 0) m_power += kLevelSmoothing * (sum / static_cast<double>(n) - m_power);
    // 0 below -48 dBFS, then one step per 6 dB up to 7 at -6 dBFS and above.
    const double dbfs = 10.0 * std::log10(std::max(m_power * 2.0, 1e-12));
    // Doubling the mean square puts a full-scale sine (0.5) at 0 dBFS; -20 dBFS gives 28 / 6, so
    // level 4.
    m_level = static_cast<std::uint8_t>(std::clamp(std::floor((dbfs + 48.0) / 6.0), 0.0, 7.0));
    m_demodulator.process(audio, n);
    m_samples += n;
}

}  // namespace varda::board
