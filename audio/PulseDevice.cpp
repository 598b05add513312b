/*
 * Runs one capture and one playback stream on the sound server through a threaded main loop. The
 * loop's thread calls the static callbacks: onRead moves received audio into m_captured and
 * signals an eventfd, while the state callbacks report a lost server or device through fail(). The
 * caller's side takes the loop lock to read samples out, write samples in or ask for latency, and
 * that same lock guards m_captured and the counters. open() connects and prepares both streams;
 * playback stays silent until start().
 */
#include "audio/PulseDevice.h"

#include <pulse/pulseaudio.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace varda::audio {

namespace {

// DONT_MOVE ties each stream to the device it was opened on; ADJUST_LATENCY lets the server set
// the device's own latency to suit the buffer sizes asked for.
constexpr pa_stream_flags_t kStreamFlags = static_cast<pa_stream_flags_t>(PA_STREAM_DONT_MOVE | PA_STREAM_ADJUST_LATENCY);
// The playback stream's latency keys the transmitter in time, so the server keeps its timing current;
// nothing asks the capture stream's, and its timing updates would only cost wake-ups.
constexpr pa_stream_flags_t kPlaybackFlags = static_cast<pa_stream_flags_t>(
    kStreamFlags | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_START_CORKED);
// Capture audio waits in our own buffer at most this long for the board loop; beyond it the loop has
// stalled and the oldest audio is dropped (an overrun).
constexpr int kCaptureHoldSeconds = 2;

// Holds the loop lock for a scope. Callbacks already run with that lock held, on the loop's
// thread, where taking it again is not allowed, so no callback may call a method that uses
// LoopLock.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

// Scales by 32768 and clamps, since full scale does not fit on the positive side: 1.0 gives 32768
// and becomes 32767, while -1.0 gives exactly -32768.
std::int16_t toSample(float x) {
    const float scaled = std::nearbyint(x * 32768.0F);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0F, 32767.0F));
}

// A connected context on a running threaded main loop, for the short life of a device listing.
struct Session {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    ~Session() {
        // The loop's thread is stopped first so that no callback runs during the teardown; the
        // loop is freed last because the context works through its API.
        if (loop) pa_threaded_mainloop_stop(loop);
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop) pa_threaded_mainloop_free(loop);
    }
};

void signalLoop(pa_context*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

// Waits, with the loop locked, until the context is ready or has failed.
bool waitReady(pa_threaded_mainloop* loop, pa_context* context, std::string& error) {
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY) return true;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            error = std::string("cannot reach the sound server: ") + pa_strerror(pa_context_errno(context));
            return false;
        }
        // Waiting gives up the lock, which lets the loop's thread change the state and signal. Any
        // signal ends the wait, so the state is read again each time round.
        pa_threaded_mainloop_wait(loop);
    }
}

}  // namespace

// Non-blocking, so a write can never hold up the loop's thread. If no eventfd can be made,
// m_readyFd is -1 and signalReady() does nothing.
PulseDevice::PulseDevice(int rate) : m_rate(rate), m_readyFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

void PulseDevice::signalReady() {
    if (m_readyFd < 0) return;
    const std::uint64_t one = 1;
    // A full counter (it never is: the board loop drains it) would only mean it is readable already.
    [[maybe_unused]] const ssize_t written = ::write(m_readyFd, &one, sizeof one);
}

// The streams need a ready context, so connect() comes first. When either step fails, the
// destructor cleans up what had been made so far.
std::unique_ptr<PulseDevice> PulseDevice::open(const SoundDeviceOptions& options, std::string& error) {
    if (options.rate < 8000 || options.rate > 192000) {
        error = "the device rate must be between 8000 and 192000 Hz";
        return nullptr;
    }
    std::unique_ptr<PulseDevice> device(new PulseDevice(options.rate));
    if (!device->connect(options.clientName, error) || !device->openStreams(options, error)) return nullptr;
    return device;
}

bool PulseDevice::connect(const std::string& clientName, std::string& error) {
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop) {
        error = "cannot start the sound server's client loop";
        return false;
    }
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), clientName.c_str());
    pa_context_set_state_callback(m_context, &PulseDevice::onContextState, this);
    // No autospawn: a board must not start a sound server of its own behind the operator's back.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = std::string("cannot reach the sound server: ") + pa_strerror(pa_context_errno(m_context));
        return false;
    }
    // Locked before the loop starts, so its thread cannot run callbacks until waitReady() waits
    // and gives up the lock.
    LoopLock lock(m_loop);
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        error = "cannot start the sound server's client loop";
        return false;
    }
    return waitReady(m_loop, m_context, error);
}

bool PulseDevice::openStreams(const SoundDeviceOptions& options, std::string& error) {
    LoopLock lock(m_loop);
    pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(m_rate), 1};
    pa_channel_map map;
    pa_channel_map_init_mono(&map);
    // Counted in samples: at 48000 Hz the limit is 96000.
    m_capturedLimit = static_cast<std::size_t>(m_rate) * kCaptureHoldSeconds;

    // One mono sample takes two bytes, so 20 ms at 48000 Hz is 960 samples or 1920 bytes.
    const auto bytesOf = [&](int millis) {
        return static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(millis) * 1000, &spec));
    };
    m_capture = pa_stream_new(m_context, "receive", &spec, &map);
    m_playback = pa_stream_new(m_context, "transmit", &spec, &map);
    if (!m_capture || !m_playback) {
        error = std::string("cannot make the audio streams: ") + pa_strerror(pa_context_errno(m_context));
        return false;
    }
    pa_stream_set_state_callback(m_capture, &PulseDevice::onStreamState, this);
    pa_stream_set_state_callback(m_playback, &PulseDevice::onStreamState, this);
    pa_stream_set_read_callback(m_capture, &PulseDevice::onRead, this);
    pa_stream_set_underflow_callback(m_playback, &PulseDevice::onUnderflow, this);
    pa_stream_set_overflow_callback(m_playback, &PulseDevice::onOverflow, this);

    pa_buffer_attr captureAttr{};
    // At least 400 ms: a bufferMillis of 100 would give only 200 and is raised, while 250 gives
    // 500.
    captureAttr.maxlength = bytesOf(std::max(options.bufferMillis * 2, 400));
    captureAttr.fragsize = bytesOf(kCaptureFragmentMillis);
    // These three fields apply to playback only; -1 leaves a field to the server.
    captureAttr.tlength = captureAttr.prebuf = captureAttr.minreq = static_cast<std::uint32_t>(-1);
    pa_buffer_attr playbackAttr{};
    playbackAttr.maxlength = bytesOf(options.bufferMillis * 4);
    // The fill level the server aims for, and so the main part of the delay between write() and
    // the loudspeaker.
    playbackAttr.tlength = bytesOf(options.bufferMillis);
    playbackAttr.prebuf = static_cast<std::uint32_t>(-1);
    playbackAttr.minreq = bytesOf(kCaptureFragmentMillis);
    playbackAttr.fragsize = static_cast<std::uint32_t>(-1);

    // A null name makes the server choose its default device.
    const char* source = options.source.empty() ? nullptr : options.source.c_str();
    const char* sink = options.sink.empty() ? nullptr : options.sink.c_str();
    // Success here means only that the request was sent. Whether the devices open shows in the
    // stream states, which the loop below waits for.
    if (pa_stream_connect_record(m_capture, source, &captureAttr, kStreamFlags) < 0 ||
        pa_stream_connect_playback(m_playback, sink, &playbackAttr,
                                   kPlaybackFlags, nullptr, nullptr) < 0) {
        error = std::string("cannot open the audio streams: ") + pa_strerror(pa_context_errno(m_context));
        return false;
    }
    for (;;) {
        const pa_stream_state_t a = pa_stream_get_state(m_capture);
        const pa_stream_state_t b = pa_stream_get_state(m_playback);
        if (!PA_STREAM_IS_GOOD(a) || !PA_STREAM_IS_GOOD(b)) {
            const std::string which = !PA_STREAM_IS_GOOD(a) ? "receive audio from " + (source ? options.source : "the default source")
                                                            : "transmit audio to " + (sink ? options.sink : "the default sink");
            error = "cannot open the " + which + ": " + pa_strerror(pa_context_errno(m_context));
            return false;
        }
        if (a == PA_STREAM_READY && b == PA_STREAM_READY) break;
        pa_threaded_mainloop_wait(m_loop);
    }
    // The playback buffer starts full of silence, so the first transmission does not underrun it; it
    // plays from start() on.
    std::vector<std::int16_t> silence(pa_usec_to_bytes(static_cast<pa_usec_t>(options.bufferMillis) * 1000, &spec) / 2, 0);
    // With no free callback given, the library copies the samples, so the local vector may go. For
    // 100 ms at 48000 Hz it holds 4800 samples, 9600 bytes.
    pa_stream_write(m_playback, silence.data(), silence.size() * 2, nullptr, 0, PA_SEEK_RELATIVE);
    return true;
}

PulseDevice::~PulseDevice() {
    // Stopping waits for the loop's thread to end and must be done without the loop lock; from
    // here on this thread alone touches the streams and the context.
    if (m_loop) pa_threaded_mainloop_stop(m_loop);
    for (pa_stream* stream : {m_capture, m_playback}) {
        if (!stream) continue;
        // Disconnecting changes the state, and with the callback still set onStreamState would
        // report a lost device during an ordinary shutdown. The context's callback is removed
        // below for the same reason.
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop) pa_threaded_mainloop_free(m_loop);
    if (m_readyFd >= 0) ::close(m_readyFd);
}

void PulseDevice::fail(const std::string& why) {
    {
        std::lock_guard<std::mutex> guard(m_errorMutex);
        // The first reason is kept: when the server goes, the streams fail too, and their messages
        // would hide the cause.
        if (m_error.empty()) m_error = why;
    }
    // Set after the message, so that whoever sees the flag finds a reason in error(). The signal
    // then wakes a waiting reader although no audio has come.
    m_failed = true;
    signalReady();
}

std::string PulseDevice::error() {
    std::lock_guard<std::mutex> guard(m_errorMutex);
    return m_error;
}

void PulseDevice::onContextState(pa_context* context, void* self) {
    auto* device = static_cast<PulseDevice*>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
        device->fail(std::string("lost the sound server: ") + pa_strerror(pa_context_errno(context)));
    // Sent on every change, not only on failure, because waitReady() waits for the ready state
    // through this signal.
    pa_threaded_mainloop_signal(device->m_loop, 0);
}

void PulseDevice::onStreamState(pa_stream* stream, void* self) {
    auto* device = static_cast<PulseDevice*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
        const char* which = stream == device->m_capture ? "receive" : "transmit";
        device->fail(std::string("the ") + which + " audio device is gone: " +
                     pa_strerror(pa_context_errno(pa_stream_get_context(stream))));
    }
    pa_threaded_mainloop_signal(device->m_loop, 0);
}

void PulseDevice::onRead(pa_stream* stream, std::size_t, void* self) {
    auto* device = static_cast<PulseDevice*>(self);
    const void* data = nullptr;
    std::size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
        // Zero bytes means the buffer is empty, and nothing may be dropped then. A null pointer
        // with a size is a hole, handled below.
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) break;
        const std::size_t frames = bytes / 2;
        if (data) {
            const auto* samples = static_cast<const std::int16_t*>(data);
            device->m_captured.insert(device->m_captured.end(), samples, samples + frames);
        } else {
            // A hole in the capture stream: the server lost audio; silence keeps the time right.
            device->m_captured.insert(device->m_captured.end(), frames, 0);
            ++device->m_counters.overruns;
        }
        // Removes the piece just peeked; without this the next peek would return the same one.
        pa_stream_drop(stream);
    }
    // With a limit of 96000 and 96960 samples held, the oldest 960 go, and the whole cut counts as
    // one overrun.
    if (device->m_captured.size() > device->m_capturedLimit) {
        const std::size_t excess = device->m_captured.size() - device->m_capturedLimit;
        device->m_captured.erase(device->m_captured.begin(), device->m_captured.begin() + static_cast<std::ptrdiff_t>(excess));
        ++device->m_counters.overruns;
    }
    device->signalReady();
    pa_threaded_mainloop_signal(device->m_loop, 0);
}

void PulseDevice::onUnderflow(pa_stream*, void* self) { ++static_cast<PulseDevice*>(self)->m_counters.underruns; }
void PulseDevice::onOverflow(pa_stream*, void* self) { ++static_cast<PulseDevice*>(self)->m_counters.overruns; }

void PulseDevice::start() {
    LoopLock lock(m_loop);
    // Capture has been running since the streams were opened; dropping what has gathered makes the
    // first read begin with current audio.
    m_captured.clear();
    // The request is sent without waiting for the answer; the unref gives up only our handle on
    // it.
    if (pa_operation* uncork = pa_stream_cork(m_playback, 0, nullptr, nullptr)) pa_operation_unref(uncork);
}

std::size_t PulseDevice::readable() {
    LoopLock lock(m_loop);
    return m_captured.size();
}

// Appends to `out` without clearing it and never waits: asked for 960 samples with 500 held, it
// adds 500 and returns 500.
std::size_t PulseDevice::read(std::size_t frames, std::vector<float>& out) {
    LoopLock lock(m_loop);
    const std::size_t n = std::min(frames, m_captured.size());
    for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<float>(m_captured[i]) / 32768.0F);
    m_captured.erase(m_captured.begin(), m_captured.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

void PulseDevice::write(std::span<const float> samples) {
    if (samples.empty() || m_failed) return;
    // The conversion is done before locking, to keep the loop's thread waiting as briefly as
    // possible. The buffer is a member reused between calls, so only one thread at a time may
    // write.
    m_writeBuffer.resize(samples.size());
    std::transform(samples.begin(), samples.end(), m_writeBuffer.begin(), toSample);
    LoopLock lock(m_loop);
    // The stream may have failed since the check of m_failed; under the lock its state can no
    // longer change before the write.
    if (pa_stream_get_state(m_playback) != PA_STREAM_READY) return;
    // The server refuses a write beyond the stream's buffer: that audio is lost, an overrun.
    if (pa_stream_write(m_playback, m_writeBuffer.data(), m_writeBuffer.size() * 2, nullptr, 0, PA_SEEK_RELATIVE) < 0)
        ++m_counters.overruns;
}

long long PulseDevice::playbackDelayMicros() {
    LoopLock lock(m_loop);
    pa_usec_t latency = 0;
    int negative = 0;
    // The latency query also fails while the server has sent no timing yet; the delay then counts
    // as 0.
    if (pa_stream_get_state(m_playback) != PA_STREAM_READY || pa_stream_get_latency(m_playback, &latency, &negative) < 0)
        return 0;
    return negative ? 0 : static_cast<long long>(latency);
}

StreamCounters PulseDevice::counters() {
    LoopLock lock(m_loop);
    return m_counters;
}

std::string PulseDevice::sourceName() {
    LoopLock lock(m_loop);
    const char* name = pa_stream_get_device_name(m_capture);
    // The name belongs to the library, so it is copied into a string while the lock is still held.
    return name ? name : "";
}

std::string PulseDevice::sinkName() {
    LoopLock lock(m_loop);
    const char* name = pa_stream_get_device_name(m_playback);
    return name ? name : "";
}

// Uses a connection of its own, so it needs no open PulseDevice. Both lists are requested at once
// and their callbacks fill one Listing, whose `pending` falls from 2 to 0 as they end; the flag in
// each entry is true for a source and false for a sink.
std::optional<std::vector<DeviceInfo>> PulseDevice::listDevices(std::string& error) {
    Session session;
    session.loop = pa_threaded_mainloop_new();
    session.context = pa_context_new(pa_threaded_mainloop_get_api(session.loop), "varda-modem");
    pa_context_set_state_callback(session.context, &signalLoop, session.loop);
    if (pa_context_connect(session.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = std::string("cannot reach the sound server: ") + pa_strerror(pa_context_errno(session.context));
        return std::nullopt;
    }
    struct Listing {
        pa_threaded_mainloop* loop;
        std::vector<DeviceInfo> devices;
        int pending = 2;
    } listing{session.loop, {}, 2};
    // Declared after the session, so it is released before the session's destructor stops the
    // loop, which must happen unlocked.
    LoopLock lock(session.loop);
    pa_threaded_mainloop_start(session.loop);
    if (!waitReady(session.loop, session.context, error)) return std::nullopt;
    pa_operation* sources = pa_context_get_source_info_list(
        session.context,
        [](pa_context*, const pa_source_info* info, int eol, void* data) {
            auto* l = static_cast<Listing*>(data);
            // Nonzero at the end of the list and also on an error, so a failed query counts as
            // finished and cannot leave the wait below hanging.
            if (eol) {
                --l->pending;
                pa_threaded_mainloop_signal(l->loop, 0);
            } else if (info) {
                l->devices.push_back({info->name, info->description ? info->description : "", true});
            }
        },
        &listing);
    pa_operation* sinks = pa_context_get_sink_info_list(
        session.context,
        [](pa_context*, const pa_sink_info* info, int eol, void* data) {
            auto* l = static_cast<Listing*>(data);
            if (eol) {
                --l->pending;
                pa_threaded_mainloop_signal(l->loop, 0);
            } else if (info) {
                l->devices.push_back({info->name, info->description ? info->description : "", false});
            }
        },
        &listing);
    // Also ends when the connection breaks, since the missing callbacks might then never come;
    // `pending` is still above 0 in that case, and an error is returned instead of half a list.
    while (listing.pending > 0 && PA_CONTEXT_IS_GOOD(pa_context_get_state(session.context)))
        pa_threaded_mainloop_wait(session.loop);
    if (sources) pa_operation_unref(sources);
    if (sinks) pa_operation_unref(sinks);
    if (listing.pending > 0) {
        error = std::string("the sound server went away: ") + pa_strerror(pa_context_errno(session.context));
        return std::nullopt;
    }
    return listing.devices;
}

}  // namespace varda::audio
