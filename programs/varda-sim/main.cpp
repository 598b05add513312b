// varda-sim: the simulated board on a pseudo-terminal or a serial device, in real time.
//
//   varda-sim --pty PATH | --device PATH [--stations N] [--seed N] [--quiet] [--wav FILE]
//             [--seconds S] [--fading good|moderate|poor] [--qrm HZ,DB] [--impulses RATE[,DB]]
//             [--replay FILE]
//
// The board hears the simulated band, or with --replay a recording, through its audio port, played
// in blocks of 10 ms at wall-clock speed; between blocks the program sleeps in ppoll() until the next
// block is due or the terminal sends something.
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "band/Band.h"
#include "board/Board.h"
#include "host/OptionReader.h"
#include "host/PacedPort.h"
#include "host/RealTimeLoop.h"
#include "host/ReplayPort.h"
#include "host/SerialLine.h"
#include "host/StopSignals.h"
#include "host/WavWriter.h"
#include "modem/SampleRate.h"

namespace {

volatile std::sig_atomic_t& g_stop = varda::host::stopFlag();

struct Options {
    std::string pty;
    std::string device;
    std::string wav;
    std::string replay;
    int stations = 4;
    std::uint64_t seed = 1;
    bool quiet = false;
    double seconds = 0.0;  // 0: until stopped
    varda::band::BandOptions band;
};

// "A,B" or "A" into two numbers; the second keeps its value when absent.
bool parsePair(const std::string& text, double& a, double& b, bool secondRequired) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos && secondRequired) return false;
    std::size_t used = 0;
    a = std::stod(text.substr(0, comma), &used);
    if (used != (comma == std::string::npos ? text.size() : comma)) return false;
    if (comma == std::string::npos) return true;
    const std::string rest = text.substr(comma + 1);
    b = std::stod(rest, &used);
    return used == rest.size();
}

constexpr const char* kUsage =
    "usage: varda-sim (--pty PATH | --device PATH) [options]\n"
    "  --pty PATH      create a pseudo-terminal and a symbolic link to it at PATH\n"
    "  --device PATH   use a serial device at 115200 baud, 8N1\n"
    "  --stations N    stations on the simulated band (default 4)\n"
    "  --seed N        seed of the band, for repeatable runs (default 1)\n"
    "  --quiet         no stations: noise only (the operator's own signal still shows)\n"
    "  --wav FILE      record what the board hears as mono 16-bit WAV at the modem's rate\n"
    "  --replay FILE   the board hears a mono WAV recording (8- or 16-bit PCM or float, any\n"
    "                  common rate) in real time instead of the band, and stops at its end\n"
    "  --seconds S     stop after S seconds\n"
    "The band as operators meet it (default: a steady band, white noise only):\n"
    "  --fading NAME   every station through a two-path HF channel: good (0.5 ms delay, 0.1 Hz\n"
    "                  Doppler spread), moderate (1 ms, 0.5 Hz) or poor (2 ms, 1 Hz)\n"
    "  --qrm HZ,DB     a strong station HZ from the listening frequency (negative: below), at\n"
    "                  DB SNR, over after over\n"
    "  --impulses R[,DB]  static crashes, R a second on average, peaking DB over the noise\n"
    "                  (default 30)\n"
    "SNR is the mean power of a transmission over the noise power in 3 kHz.\n"
    "The terminal in its station folder (made by a first varda-station) against this board:\n"
    "  varda-sim --pty ~/.local/share/varda/ttyVARDA &\n"
    "  varda-station --com2 ~/.local/share/varda/ttyVARDA\n";

// Reads the command line into `o`, or ends the program (the usage asked for, or a wrong command line).
void parse(int argc, char** argv, Options& o) {
    varda::host::OptionReader r;
    r.text("--pty", o.pty);
    r.text("--device", o.device);
    r.text("--wav", o.wav);
    r.text("--replay", o.replay);
    r.number("--stations", 0, 32, [&o](double n) { o.stations = static_cast<int>(n); });
    r.value("--seed", [&o](const std::string& v) {
        std::size_t used = 0;
        o.seed = std::stoull(v, &used);
        return used == v.size();
    });
    r.number("--seconds", 0, 1e9, o.seconds);
    r.value("--fading", [&o](const std::string& v) { return (o.band.fading = varda::band::FadingProfile::named(v)).has_value(); });
    r.value("--qrm", [&o](const std::string& v) {
        varda::band::QrmOptions qrm;
        if (!parsePair(v, qrm.offsetHz, qrm.snrDb, true)) return false;
        o.band.qrm = qrm;
        return true;
    });
    r.value("--impulses", [&o](const std::string& v) {
        return parsePair(v, o.band.impulsesPerSecond, o.band.impulsePeakDb, false) && o.band.impulsesPerSecond >= 0.0;
    });
    r.flag("--quiet", o.quiet);
    r.readOrExit(argc, argv, "varda-sim", kUsage, [&o] { return o.pty.empty() != o.device.empty(); });
}

void logLine(const std::string& message) { std::cerr << "varda-sim: " << message << std::endl; }

}  // namespace

int main(int argc, char** argv) {
    Options options;
    parse(argc, argv, options);
    std::string error;
    auto line = options.pty.empty() ? varda::host::SerialLine::openDevice(options.device, error)
                                    : varda::host::SerialLine::openPty(options.pty, error);
    if (!line) {
        logLine(error);
        return 1;
    }
    varda::host::WavWriter wav;
    if (!options.wav.empty() && !wav.open(options.wav, static_cast<std::uint32_t>(varda::modem::kSampleRate))) {
        logLine("cannot write " + options.wav);
        return 1;
    }
    varda::host::stopOnSignals();

    // The board's air: the simulated band, or a recording. The band keys on the board's push-to-talk
    // (it hears the operator); a recording has no listeners, so the push-to-talk goes nowhere.
    struct NoPushToTalk : varda::board::PushToTalk {
        void setKeyed(bool) override {}
    } noPushToTalk;
    std::unique_ptr<varda::band::Band> band;
    varda::host::ReplayPort replay;
    varda::board::AudioPort* air = nullptr;
    varda::board::PushToTalk* ptt = &noPushToTalk;
    if (!options.replay.empty()) {
        if (!replay.open(options.replay)) {
            logLine(replay.error());
            return 1;
        }
        logLine("replaying " + options.replay + " (" + std::to_string(replay.fileRate()) + " Hz)");
        air = &replay;
    } else {
        options.band.stations = options.quiet ? 0 : options.stations;
        options.band.seed = options.seed;
        band = std::make_unique<varda::band::Band>(options.band);
        band->log = logLine;
        air = band.get();
        ptt = band.get();
    }
    varda::host::PacedPort paced(*air);
    paced.log = logLine;
    varda::board::Board board(paced, *ptt);
    board.log = logLine;
    logLine("board on " + line->devicePath() + (options.pty.empty() ? "" : " (link " + options.pty + ")"));

    varda::host::RealTimeLoop loop(*line, board, paced);
    loop.log = logLine;
    if (wav.isOpen()) loop.onBlock = [&wav](std::span<const float> audio) { wav.write(audio); };
    const varda::host::RealTimeLoop::End end = loop.run(g_stop, options.seconds);
    wav.close();
    logLine("stopped");
    (void)end;  // every end is a normal stop: the log has said why
    return 0;
}
