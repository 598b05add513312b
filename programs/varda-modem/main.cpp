// varda-modem: the board on a PC's sound card. The same board as the simulated one speaks the
// board's side of the line; its audio comes from a capture device and goes to a playback device
// through the sound server, and it keys the transmitter through a serial line or rigctld.
//
//   varda-modem (--pty PATH | --device PATH) [options]      varda-modem --list-devices
//
// The capture stream's clock paces the board. Every way out (the end of a run, SIGINT, SIGTERM,
// SIGHUP, the terminal closing the line, the sound device lost, a keying fault, an exception) goes
// through the release of the transmitter before the program ends.
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "audio/KeyingControl.h"
#include "audio/PttChoice.h"
#include "audio/PulseDevice.h"
#include "audio/SoundCardPort.h"
#include "board/Board.h"
#include "host/OptionReader.h"
#include "host/RealTimeLoop.h"
#include "host/SerialLine.h"
#include "host/StopSignals.h"
#include "modem/SampleRate.h"

namespace {

volatile std::sig_atomic_t& g_stop = varda::host::stopFlag();

struct Options {
    std::string pty;
    std::string device;
    bool listDevices = false;
    varda::audio::SoundDeviceOptions sound;
    varda::audio::SoundCardOptions card;
    std::string ptt = "none";
    varda::audio::KeyingTiming keying;
    double seconds = 0.0;
};

constexpr const char* kUsage =
    "usage: varda-modem (--pty PATH | --device PATH) [options]\n"
    "       varda-modem --list-devices\n"
    "  --pty PATH          create a pseudo-terminal and a symbolic link to it at PATH\n"
    "  --device PATH       use a serial device at 115200 baud, 8N1\n"
    "  --list-devices      list the sound server's sources and sinks, with descriptions\n"
    "Sound card (through PulseAudio, or PipeWire's PulseAudio server):\n"
    "  --rx-device NAME    source of the radio's receive audio (default: the server's default)\n"
    "  --tx-device NAME    sink for the radio's transmit audio (default: the server's default)\n"
    "  --rate HZ           the device's rate (default 48000; 44100 and others work too)\n"
    "  --buffer MS         audio buffer (default 200)\n"
    "  --rx-ppm PPM        the capture clock's error, parts per million fast (default 0)\n"
    "  --tx-ppm PPM        the playback clock's error, parts per million fast (default 0)\n"
    "  --tx-level DB       transmit peak in dB below full scale (default -10)\n"
    "Push-to-talk:\n"
    "  --ptt CHOICE        none (VOX, default), rts:DEVICE, dtr:DEVICE (add ,inverted for low\n"
    "                      keys), rigctld[:HOST[:PORT]] (hamlib's daemon, default localhost:4532)\n"
    "  --ptt-lead MS       keyed this long before the first transmit audio (default 50)\n"
    "  --ptt-tail MS       keyed this long after the last transmit audio (default 50)\n"
    "  --tx-limit S        release the transmitter after S seconds of one over (default 600)\n"
    "  --seconds S         stop after S seconds\n"
    "The terminal on this board:\n"
    "  varda-modem --pty ~/.local/share/varda/ttyVARDA --ptt rigctld &\n"
    "  varda-station --com2 ~/.local/share/varda/ttyVARDA\n";

// Reads the command line into `o`, or ends the program (the usage asked for, or a wrong command line).
void parse(int argc, char** argv, Options& o) {
    varda::host::OptionReader r;
    r.text("--pty", o.pty);
    r.text("--device", o.device);
    r.flag("--list-devices", o.listDevices);
    r.text("--rx-device", o.sound.source);
    r.text("--tx-device", o.sound.sink);
    r.number("--rate", 8000, 192000, [&o](double x) { o.sound.rate = static_cast<int>(x); });
    r.number("--buffer", 20, 2000, [&o](double x) { o.sound.bufferMillis = static_cast<int>(x); });
    r.number("--rx-ppm", -10000, 10000, o.card.rxPpm);
    r.number("--tx-ppm", -10000, 10000, o.card.txPpm);
    r.number("--tx-level", -60, 0, o.card.txLevelDb);
    r.value("--ptt", [&o](const std::string& v) {
        o.ptt = v;
        return varda::audio::PttChoice::parse(v).has_value();
    });
    r.number("--ptt-lead", 0, 2000, [&o](double ms) { o.keying.leadMicros = static_cast<long long>(ms * 1000); });
    r.number("--ptt-tail", 0, 2000, [&o](double ms) { o.keying.tailMicros = static_cast<long long>(ms * 1000); });
    r.number("--tx-limit", 1, 86400, [&o](double s) { o.keying.limitMicros = static_cast<long long>(s * 1e6); });
    r.number("--seconds", 0, 1e9, o.seconds);
    r.readOrExit(argc, argv, "varda-modem", kUsage, [&o] { return o.listDevices || o.pty.empty() != o.device.empty(); });
    o.card.leadMicros = o.keying.leadMicros;
    // The loop, and with it the keying, runs once per piece of captured audio.
    o.keying.pollMicros = varda::audio::PulseDevice::kCaptureFragmentMillis * 1000LL;
}

void logLine(const std::string& message) { std::cerr << "varda-modem: " << message << std::endl; }

long long nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int listDevices() {
    std::string error;
    const auto devices = varda::audio::PulseDevice::listDevices(error);
    if (!devices) {
        logLine(error);
        return 1;
    }
    for (const bool capture : {true, false}) {
        std::printf("%s\n", capture ? "Receive audio from (--rx-device):" : "Transmit audio to (--tx-device):");
        for (const auto& d : *devices)
            if (d.capture == capture) std::printf("  %-50s %s\n", d.name.c_str(), d.description.c_str());
    }
    return 0;
}

int run(const Options& options) {
    std::string error;
    const auto choice = varda::audio::PttChoice::parse(options.ptt);
    // The push-to-talk first: a line that cannot be put into its unkeyed state stops everything.
    auto pttLine = choice->open(error);
    if (!pttLine) {
        logLine(error);
        return 1;
    }
    auto device = varda::audio::PulseDevice::open(options.sound, error);
    if (!device) {
        logLine(error);
        return 1;
    }
    logLine("receive audio from " + device->sourceName() + ", transmit audio to " + device->sinkName() + " at " +
            std::to_string(options.sound.rate) + " Hz; PTT " + pttLine->describe());
    auto line = options.pty.empty() ? varda::host::SerialLine::openDevice(options.device, error)
                                    : varda::host::SerialLine::openPty(options.pty, error);
    if (!line) {
        logLine(error);
        return 1;
    }

    varda::audio::SoundCardOptions card = options.card;
    card.modemRate = static_cast<int>(varda::modem::kSampleRate);
    varda::audio::SoundCardPort port(std::move(device), card);
    varda::audio::KeyingControl keying(std::move(pttLine), options.keying,
                                       {nowMicros, [&port] { return port.playbackDelayMicros(); },
                                        [&port](bool muted) { port.setTransmitMuted(muted); }, logLine});
    varda::board::Board board(port, keying);
    board.log = logLine;
    logLine("board on " + line->devicePath() + (options.pty.empty() ? "" : " (link " + options.pty + ")"));

    int status = 0;
    long long nextReport = nowMicros() + 1'000'000;
    varda::audio::StreamCounters reported;
    varda::host::RealTimeLoop loop(*line, board, port);
    loop.log = logLine;
    loop.onBlock = [&](std::span<const float>) {
        keying.poll();
        if (!keying.fault().empty()) {
            logLine("stopping: the transmitter's keying failed (" + keying.fault() + ")");
            status = 1;
            g_stop = 1;
        }
        if (keying.keyed() && !line->peerPresent()) keying.cut("the terminal closed the line during an over");
        const long long now = nowMicros();
        if (now < nextReport) return;
        nextReport = now + 1'000'000;
        const auto level = port.takeReceiveLevel();
        if (level.clipped > 0)
            logLine("receive audio clipping: " + std::to_string(level.clipped) + " samples at full scale in the last second; turn the receive level down");
        const auto counters = port.counters();
        if (counters.underruns != reported.underruns || counters.overruns != reported.overruns) {
            logLine("audio underruns " + std::to_string(counters.underruns) + ", overruns " + std::to_string(counters.overruns));
            reported = counters;
        }
    };
    const auto end = loop.run(g_stop, options.seconds);
    keying.release();
    if (end == varda::host::RealTimeLoop::End::SourceEnded || end == varda::host::RealTimeLoop::End::LineFailed) status = 1;
    const auto counters = port.counters();
    logLine("stopped; audio underruns " + std::to_string(counters.underruns) + ", overruns " + std::to_string(counters.overruns));
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    parse(argc, argv, options);
    if (options.listDevices) return listDevices();
    varda::host::stopOnSignals();
    try {
        return run(options);
    } catch (const std::exception& e) {
        // The keying control has been destroyed on the way here, and with it the transmitter released.
        logLine(std::string("stopped by an error: ") + e.what());
        return 1;
    }
}
