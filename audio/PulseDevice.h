#pragma once
// The sound card through a PulseAudio server (PipeWire's included), with libpulse's asynchronous API
// on a threaded main loop. Both streams are mono 16-bit at the device rate, so the server converts
// nothing, and opened with "don't move": a device that goes away fails the stream, and the operator
// hears of it, rather than transmit audio silently following the server to another device.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "audio/SoundDevice.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace varda::audio {

class PulseDevice : public SoundDevice {
public:
    // The capture stream hands over audio in pieces of this length, so the board loop runs in small steps.
    static constexpr int kCaptureFragmentMillis = 20;

    // Connects and opens both streams; nullptr with `error` set when that fails.
    static std::unique_ptr<PulseDevice> open(const SoundDeviceOptions& options, std::string& error);
    // The server's sources and sinks (monitors of sinks included, they are sources too).
    static std::optional<std::vector<DeviceInfo>> listDevices(std::string& error);

    ~PulseDevice() override;
    PulseDevice(const PulseDevice&) = delete;
    PulseDevice& operator=(const PulseDevice&) = delete;

    void start() override;
    std::size_t readable() override;
    std::size_t read(std::size_t frames, std::vector<float>& out) override;
    void write(std::span<const float> samples) override;
    long long playbackDelayMicros() override;
    int rate() const override { return m_rate; }
    StreamCounters counters() override;
    bool failed() override { return m_failed.load(); }
    std::string error() override;
    int readyFd() const override { return m_readyFd; }

    // The names the server resolved the streams to (the defaults when none was named).
    std::string sourceName();
    std::string sinkName();

private:
    explicit PulseDevice(int rate);
    bool connect(const std::string& clientName, std::string& error);
    bool openStreams(const SoundDeviceOptions& options, std::string& error);
    void fail(const std::string& why);
    void signalReady();

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onRead(pa_stream* stream, std::size_t bytes, void* self);
    static void onUnderflow(pa_stream* stream, void* self);
    static void onOverflow(pa_stream* stream, void* self);

    int m_rate;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_capture = nullptr;
    pa_stream* m_playback = nullptr;
    // Captured samples not yet read; filled on the main loop's thread under its lock.
    std::vector<std::int16_t> m_captured;
    std::size_t m_capturedLimit = 0;
    StreamCounters m_counters;
    std::atomic<bool> m_failed{false};
    std::mutex m_errorMutex;
    std::string m_error;
    std::vector<std::int16_t> m_writeBuffer;
    int m_readyFd;  // an eventfd, counted up for each capture piece and on failure
};

}  // namespace varda::audio
