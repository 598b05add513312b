#include "audio/SoundCardPort.h"

#include <algorithm>
#include <cmath>

namespace varda::audio {

namespace {
// A 16-bit sample this close to full scale was clipped at the converter, or nearly so.
constexpr float kClipThreshold = 32767.0F / 32768.0F;
// Longer than the transmit converter's filter (at the modem rate): after this many zeros its output is zero.
constexpr std::size_t kConverterMemory = 400;
}  // namespace

SoundCardPort::SoundCardPort(std::unique_ptr<SoundDevice> device, const SoundCardOptions& options)
    : m_device(std::move(device)), m_options(options),
      m_txGain(static_cast<float>(std::pow(10.0, options.txLevelDb / 20.0))),
      m_rxConverter(RateConverter::ratio(m_device->rate(), options.modemRate, options.rxPpm, 0.0)),
      m_txConverter(RateConverter::ratio(options.modemRate, m_device->rate(), 0.0, options.txPpm)),
      m_delayLine(static_cast<std::size_t>(options.leadMicros * options.modemRate / 1'000'000), 0.0F) {}

void SoundCardPort::pullCapture() {
    const std::size_t available = m_device->readable();
    if (available == 0) return;
    m_captured.clear();
    m_device->read(available, m_captured);
    for (const float x : m_captured) {
        const float magnitude = std::fabs(x);
        if (magnitude >= kClipThreshold) ++m_level.clipped;
        if (magnitude > 0.0F) m_level.peakDbfs = std::max(m_level.peakDbfs, 20.0 * std::log10(static_cast<double>(magnitude)));
    }
    m_rxConverter.process(m_captured, m_received);
}

long long SoundCardPort::microsUntilReady() {
    if (m_device->failed()) return -1;
    if (!m_started) {
        m_started = true;
        m_device->start();
    }
    pullCapture();
    if (m_received.size() >= m_options.blockSamples) return 0;
    const std::size_t missing = m_options.blockSamples - m_received.size();
    return static_cast<long long>(missing) * 1'000'000 / m_options.modemRate;
}

void SoundCardPort::exchange(std::span<const float> tx, std::span<float> rx) {
    pullCapture();
    const std::size_t n = std::min(rx.size(), m_received.size());
    std::copy_n(m_received.begin(), n, rx.begin());
    std::fill(rx.begin() + static_cast<std::ptrdiff_t>(n), rx.end(), 0.0F);
    m_received.erase(m_received.begin(), m_received.begin() + static_cast<std::ptrdiff_t>(n));

    const float gain = m_muted ? 0.0F : m_txGain;
    for (const float x : tx) m_delayLine.push_back(x * gain);
    const std::span<const float> due(m_delayLine.data(), tx.size());
    // Between overs the converter's filter holds only zeros and would turn zeros into zeros: it rests,
    // and the card gets silence of the converted length (most of the time the board receives).
    const bool quiet = std::all_of(due.begin(), due.end(), [](float x) { return x == 0.0F; });
    m_txQuiet = quiet ? m_txQuiet + due.size() : 0;
    if (m_txQuiet > kConverterMemory) {
        m_txPhase += m_txConverter.ratio() * static_cast<double>(due.size());
        const auto owed = static_cast<std::size_t>(m_txPhase);
        m_txPhase -= static_cast<double>(owed);
        m_playback.insert(m_playback.end(), owed, 0.0F);
    } else {
        m_txConverter.process(due, m_playback);
    }
    m_delayLine.erase(m_delayLine.begin(), m_delayLine.begin() + static_cast<std::ptrdiff_t>(tx.size()));
    // The blocks of one capture piece run back to back, within microseconds: their transmit audio goes
    // to the card in one write after the last of them, which halves the server's wake-ups and costs
    // the transmit audio no time.
    if (m_received.size() >= m_options.blockSamples) return;
    m_device->write(m_playback);
    m_playback.clear();
}

std::string SoundCardPort::error() const { return m_device->failed() ? m_device->error() : std::string{}; }

ReceiveLevel SoundCardPort::takeReceiveLevel() {
    const ReceiveLevel level = m_level;
    m_level = {};
    return level;
}

}  // namespace varda::audio
