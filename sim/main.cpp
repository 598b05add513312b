// varda-sim: the simulated board on a pseudo-terminal or a serial device, in real time.
//
//   varda-sim --pty PATH | --device PATH [--stations N] [--seed N] [--quiet] [--wav FILE]
//             [--seconds S] [--fading good|moderate|poor] [--qrm HZ,DB] [--impulses RATE[,DB]]
//
// The band's clock runs at wall-clock speed in blocks of 10 ms; between blocks the program sleeps
// in ppoll() until the next block is due or the terminal sends something.
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "sim/board/Board.h"
#include "sim/board/SerialLine.h"
#include "sim/board/WavWriter.h"

namespace {

// A signal handler may do little more than set a flag of this type; the main loop tests it on
// every turn and does the actual shutdown.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

// What the command line asks for. After a successful parse exactly one of pty and device is set.
// The station count and seed are kept here and copied into the band options by main, which
// overwrites whatever band holds for them.
struct Options {
    std::string pty;
    std::string device;
    std::string wav;
    int stations = 4;
    std::uint64_t seed = 1;
    // Wins over stations, whichever order the two options come in.
    bool quiet = false;
    double seconds = 0.0;  // 0: until stopped
    varda::sim::BandOptions band;
};

// "A,B" or "A" into two numbers; the second keeps its value when absent.
bool parsePair(const std::string& text, double& a, double& b, bool secondRequired) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos && secondRequired) return false;
    std::size_t used = 0;
    // stod stops at the first character it cannot use, so used is compared with the full length of
    // the number: 12x,3 is refused because only 2 of 3 characters were read. Text that does not
    // start with a number throws, which parse catches. Without a comma, substr takes the whole
    // text.
    a = std::stod(text.substr(0, comma), &used);
    if (used != (comma == std::string::npos ? text.size() : comma)) return false;
    if (comma == std::string::npos) return true;
    // A trailing comma, as in 30, leaves this empty; stod then throws and the option is refused.
    const std::string rest = text.substr(comma + 1);
    b = std::stod(rest, &used);
    return used == rest.size();
}

// The stream is a parameter because requested help goes to stdout, while the reminder after a
// wrong command line goes to stderr.
void usage(std::FILE* to) {
    std::fputs(
        "usage: varda-sim (--pty PATH | --device PATH) [options]\n"
        "  --pty PATH      create a pseudo-terminal and a symbolic link to it at PATH\n"
        "  --device PATH   use a serial device at 115200 baud, 8N1\n"
        "  --stations N    stations on the simulated band (default 4)\n"
        "  --seed N        seed of the band, for repeatable runs (default 1)\n"
        "  --quiet         no stations: noise only (the operator's own signal still shows)\n"
        "  --wav FILE      record the band as 8 kHz mono 16-bit WAV\n"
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
        "  varda-station --com2 ~/.local/share/varda/ttyVARDA\n",
        to);
}

// Returns false for anything it cannot accept, and main answers with the usage text. o may be
// partly filled by then, so it must not be used after a failure.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Captures i by reference and steps it past the value, so the loop does not read that
        // value as an option. The next argument is taken whatever it looks like, even when it
        // begins with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        // stoi, stoull and stod throw when the text is no number or is out of range; the handler
        // below turns both into a plain refusal.
        try {
            if (a == "--pty") {
                if (!value(o.pty)) return false;
            } else if (a == "--device") {
                if (!value(o.device)) return false;
            } else if (a == "--wav") {
                if (!value(o.wav)) return false;
            } else if (a == "--stations") {
                if (!value(v)) return false;
                o.stations = std::stoi(v);
                if (o.stations < 0 || o.stations > 32) return false;
            } else if (a == "--seed") {
                if (!value(v)) return false;
                o.seed = std::stoull(v);
            } else if (a == "--seconds") {
                if (!value(v)) return false;
                o.seconds = std::stod(v);
            } else if (a == "--fading") {
                if (!value(v)) return false;
                o.band.fading = varda::sim::FadingProfile::named(v);
                if (!o.band.fading) return false;
            } else if (a == "--qrm") {
                if (!value(v)) return false;
                varda::sim::QrmOptions qrm;
                // Both numbers are required here: -200,15 puts the station 200 Hz below the
                // listening frequency at 15 dB.
                if (!parsePair(v, qrm.offsetHz, qrm.snrDb, true)) return false;
                o.band.qrm = qrm;
            } else if (a == "--impulses") {
                if (!value(v)) return false;
                // The rate alone is enough, and the peak then keeps the value it already has in
                // the band options. A rate of 0 is accepted, a negative one is not.
                if (!parsePair(v, o.band.impulsesPerSecond, o.band.impulsePeakDb, false) || o.band.impulsesPerSecond < 0.0) return false;
            } else if (a == "--quiet") {
                o.quiet = true;
            } else if (a == "--help" || a == "-h") {
                usage(stdout);
                // Leaves the program from inside parse, before main has opened a line or a
                // recording.
                std::exit(0);
            } else {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    // Comparing the two flags with != is an exclusive or: neither path given and both given are
    // refused alike.
    return o.pty.empty() != o.device.empty();
}

void logLine(const std::string& message) { std::cerr << "varda-sim: " << message << std::endl; }

}  // namespace

// Opens everything that can fail before the board exists, then runs the board one block at a time
// against the wall clock. Returns 2 for a wrong command line, 1 when the line or the recording
// cannot be opened, and 0 once the loop has been entered, however it ends.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage(stderr);
        return 2;
    }
    std::string error;
    auto line = options.pty.empty() ? varda::sim::SerialLine::openDevice(options.device, error)
                                    : varda::sim::SerialLine::openPty(options.pty, error);
    if (!line) {
        logLine(error);
        return 1;
    }
    varda::sim::WavWriter wav;
    if (!options.wav.empty() && !wav.open(options.wav)) {
        logLine("cannot write " + options.wav);
        return 1;
    }
    // The handler is installed for the usual ways of ending the program, so that each leaves
    // through the end of main and the recording gets closed. A signal also interrupts ppoll, so
    // the loop normally notices it without waiting for the next block.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    // Writing to a pipe or socket whose reader has gone then returns an error instead of killing
    // the program.
    std::signal(SIGPIPE, SIG_IGN);

    varda::sim::BoardOptions boardOptions;
    boardOptions.band = options.band;
    boardOptions.band.stations = options.quiet ? 0 : options.stations;
    boardOptions.band.seed = options.seed;
    varda::sim::Board board(boardOptions);
    // Connected before start, so that messages from the first moment on are not lost.
    board.log = logLine;
    logLine("board on " + line->devicePath() + (options.pty.empty() ? "" : " (link " + options.pty + ")"));

    using Clock = std::chrono::steady_clock;
    const auto block = std::chrono::microseconds(varda::sim::Board::kBlockMicros);
    const auto begin = Clock::now();
    // Time at which the next block is due: the first runs one block length after begin, not at
    // once.
    auto next = begin + block;
    // The board is told the state of the line before it starts; afterwards the loop keeps peer up
    // to date once per block.
    bool peer = line->peerPresent();
    board.setLineOpen(peer);
    board.start();
    std::vector<std::uint8_t> incoming;
    while (!g_stop) {
        const auto now = Clock::now();
        // Nothing is due yet: sleep, hand over what arrived and go round again. The clock is read
        // anew each time, so any number of reads fit between two blocks without delaying the next
        // one.
        if (now < next) {
            const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(next - now);
            // ppoll wants whole seconds and the remaining nanoseconds: 9.5 ms becomes 0 and
            // 9500000.
            timespec ts{static_cast<time_t>(wait.count() / 1'000'000'000), static_cast<long>(wait.count() % 1'000'000'000)};
            // A pseudo-terminal nobody holds reports a hang-up at once: only the timer is waited for then.
            pollfd p{line->fd(), POLLIN, 0};
            // The return value is not needed. revents starts at 0 and stays so after a time-out or
            // a signal, and the test below then skips the read.
            ppoll(&p, peer ? 1 : 0, &ts, nullptr);
            if (peer && (p.revents & POLLIN)) {
                incoming.clear();
                if (!line->read(incoming)) {
                    logLine("the serial line failed");
                    // Leaves the loop and not main, so the recording is still closed below.
                    break;
                }
                board.receive(incoming);
            }
            continue;
        }
        const bool present = line->peerPresent();
        if (present != peer) {
            peer = present;
            logLine(peer ? "the terminal opened the line" : "the terminal closed the line");
            if (!peer) line->discardPending();
        }
        // The order within a block matters: the board learns the state of the line first, then
        // runs, and only then are its bytes and audio collected.
        board.setLineOpen(peer);
        board.runBlock();
        // Taken even when no terminal is there, in which case the bytes are dropped here instead
        // of waiting for the next one to open the line.
        const std::vector<std::uint8_t> out = board.takeLineBytes();
        if (peer) line->write(out);
        if (wav.isOpen()) wav.write(board.audio());
        // Advances by a fixed step from the due time, not from now, so late wake-ups do not add
        // up. After a stall of 50 ms about five blocks run back to back, without polling the line,
        // until the schedule is met again.
        next += block;
        if (Clock::now() - next > std::chrono::seconds(1)) {
            logLine("fell more than a second behind real time; catching up");
            // Gives up the missed blocks and starts a new schedule from the present. Without this,
            // a long suspension would be followed by a burst of as many blocks as were missed.
            next = Clock::now() + block;
        }
        // Measured on the wall clock from begin and tested only after a block, so blocks skipped
        // after a stall count towards the time as well.
        if (options.seconds > 0.0 && Clock::now() - begin >= std::chrono::duration<double>(options.seconds)) break;
    }
    wav.close();
    logLine("stopped");
    return 0;
}
