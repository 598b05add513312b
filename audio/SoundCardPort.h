#pragma once
// The board's audio on a sound card: receive blocks at the modem rate converted from the capture
// stream, transmit blocks converted to the playback stream, both at the card's own rate with its clock
// correction. The capture stream's clock paces the board: a block is ready when the card has recorded
// it. The transmit audio is scaled to the transmit level and delayed by the PTT lead, so the
// transmitter is keyed before its first sample is heard.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "audio/RateConverter.h"
#include "audio/SoundDevice.h"
#include "board/AudioPort.h"
#include "modem/SampleRate.h"

namespace varda::audio {

struct SoundCardOptions {
    int modemRate = static_cast<int>(modem::kSampleRate);
    std::size_t blockSamples = board::kBlockSamples;
    double rxPpm = 0.0;
    double txPpm = 0.0;
    double txLevelDb = -10.0;  // the peak of a full-scale transmit block, in dB below full scale
    long long leadMicros = 50'000;
};

struct ReceiveLevel {
    double peakDbfs = -120.0;     // the loudest sample since the last call
    std::uint64_t clipped = 0;    // samples at full scale since the last call
};

class SoundCardPort : public board::AudioPort {
public:
    SoundCardPort(std::unique_ptr<SoundDevice> device, const SoundCardOptions& options);

    long long microsUntilReady() override;
    void exchange(std::span<const float> tx, std::span<float> rx) override;
    std::string error() const override;
    int readyFd() const override { return m_device->readyFd(); }

    // Until audio handed over now is heard, the lead not counted.
    long long playbackDelayMicros() { return m_device->playbackDelayMicros(); }
    // The time limit mutes the transmit audio until the over ends.
    void setTransmitMuted(bool muted) { m_muted = muted; }
    ReceiveLevel takeReceiveLevel();
    StreamCounters counters() { return m_device->counters(); }
    SoundDevice& device() { return *m_device; }

private:
    void pullCapture();

    std::unique_ptr<SoundDevice> m_device;
    SoundCardOptions m_options;
    float m_txGain;
    bool m_muted = false;
    bool m_started = false;
    RateConverter m_rxConverter;
    RateConverter m_txConverter;
    std::vector<float> m_captured;   // device rate, read from the card
    std::vector<float> m_received;   // modem rate, waiting to be taken
    std::vector<float> m_delayLine;  // modem rate: the lead in front of the transmit audio
    std::vector<float> m_playback;   // device rate, to the card
    std::size_t m_txQuiet = 0;       // zero samples in a row handed to the transmit converter
    double m_txPhase = 0.0;          // device samples owed while the converter rests
    ReceiveLevel m_level;
    std::string m_error;
};

}  // namespace varda::audio
