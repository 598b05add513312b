#pragma once
// A sound card as the sound-card board needs it: one capture and one playback stream of mono samples
// at the device's own rate, opened by device name. The PulseAudio client is one back end; another
// (PortAudio, for other platforms) implements the same class.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace varda::audio {

struct DeviceInfo {
    std::string name;         // what --rx-device / --tx-device take
    std::string description;  // what the operator recognises
    bool capture = false;     // a source (else a sink)
};

struct SoundDeviceOptions {
    std::string source;  // empty: the sound server's default source
    std::string sink;    // empty: the sound server's default sink
    int rate = 48000;
    int bufferMillis = 200;
    std::string clientName = "varda-modem";
};

struct StreamCounters {
    std::uint64_t underruns = 0;  // playback ran dry
    std::uint64_t overruns = 0;   // capture data was lost
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // The board's loop begins: playback starts from its buffer of silence, and capture audio recorded
    // before now is dropped, so the buffers start at their set length however long the set-up took.
    virtual void start() = 0;
    // Frames of capture audio waiting to be read.
    virtual std::size_t readable() = 0;
    // Appends up to `frames` captured samples (full scale ±1) to `out`; returns how many.
    virtual std::size_t read(std::size_t frames, std::vector<float>& out) = 0;
    // Queues samples (full scale ±1; beyond is clipped) for playback.
    virtual void write(std::span<const float> samples) = 0;
    // Microseconds until a sample written now is heard.
    virtual long long playbackDelayMicros() = 0;
    // The device's nominal frame rate.
    virtual int rate() const = 0;
    virtual StreamCounters counters() = 0;
    // True once a stream or the server connection is gone for good; error() says why.
    virtual bool failed() = 0;
    virtual std::string error() = 0;
    // A descriptor that turns readable when capture audio has arrived or the device has failed, so
    // the board loop sleeps until the card's clock has something for it (-1: none, it waits by time).
    // Whoever waits on it drains it before looking at readable().
    virtual int readyFd() const { return -1; }
};

}  // namespace varda::audio
