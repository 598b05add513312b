#pragma once
// A recording in place of the radio: an audio port that plays a mono WAV file (WavReader) to the
// board's receiver, converted to the modem's rate with liquid-dsp's multi-stage resampler when the
// file has another. It takes the transmit audio and drops it. After the recording a second of
// silence follows, so the receiver gives out what it still holds; then the port reports that the
// source has ended. It runs as fast as it is asked: PacedPort plays it in real time.
#include <cstdint>
#include <deque>
#include <span>
#include <string>

#include "board/AudioPort.h"
#include "host/WavReader.h"

struct msresamp_rrrf_s;

namespace varda::host {

class ReplayPort : public board::AudioPort {
public:
    ReplayPort() = default;
    ~ReplayPort() override;
    ReplayPort(const ReplayPort&) = delete;
    ReplayPort& operator=(const ReplayPort&) = delete;

    // False, with the reason in error(), when the file cannot be played.
    bool open(const std::string& path);
    std::uint32_t fileRate() const { return m_reader.sampleRate(); }

    long long microsUntilReady() override { return m_ended ? -1 : 0; }
    void exchange(std::span<const float> tx, std::span<float> rx) override;
    std::string error() const override { return m_error; }

private:
    void refill();

    WavReader m_reader;
    msresamp_rrrf_s* m_resampler = nullptr;  // none when the file is at the modem's rate
    std::deque<float> m_ready;                // at the modem's rate
    std::uint64_t m_tailLeft = 0;             // silence still to feed after the recording, file samples
    bool m_drained = false;                   // the recording and its tail are all in m_ready
    bool m_ended = false;
    std::string m_error;
};

}  // namespace varda::host
