#pragma once
// The simulated board: the master of the serial line. It runs in blocks of 10 ms of band time and
// knows no wall clock, so tests step it as fast as they like; the program paces it in real time.
// Each block it renders the band (with the operator's own transmission), demodulates the tuned
// frequency, measures the spectrum, and queues what the line carries:
//   0x00 4 7                identification, at start, when the line opens, after a callsign upload
//   0x00 3 hi lo flags      status, every 100 ms (frequency in quarter hertz; flags: bits 0-2 input
//                           level, 3 DCD, 4 CW ID, 5 REV, 6 QPSK, 7 TX)
//   0x00 2                  command poll, every 50 ms
//   0x00 1                  transmit poll, whenever the transmitter wants its next character
//   0x00 b                  phase sample for the dial, b never 1..5
//   0x00 5 + 512 levels     spectrum, about 8 per second in the chosen view
//   text bytes              received text, and the operator's text echoed as it is sent
// The line paces everything at 11520 bytes/s; spectrum frames wait while the line is busy.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "sim/board/Band.h"
#include "sim/board/LinePacer.h"
#include "sim/board/ModemState.h"
#include "sim/board/Receiver.h"
#include "sim/board/ReplyParser.h"
#include "sim/board/SpectrumAnalyzer.h"
#include "sim/board/Transmitter.h"

namespace varda::sim {

struct BoardOptions {
    BandOptions band;
    ReplyTiming timing;
};

class Board {
public:
    static constexpr double kSampleRate = 8000.0;
    static constexpr std::size_t kBlock = 80;  // 10 ms
    static constexpr Micros kBlockMicros = 10'000;
    static constexpr Micros kStatusInterval = 100'000;
    static constexpr Micros kCommandPollInterval = 50'000;
    static constexpr Micros kSpectrumInterval = 125'000;
    static constexpr double kTuneStep = 1.0;
    static constexpr double kFastTuneStep = 10.0;
    static constexpr double kMinFrequency = 100.0;   // the working range of a set-frequency
    static constexpr double kMaxFrequency = 3900.0;

    explicit Board(const BoardOptions& options);

    // Sends the identification frame that a board sends when it comes up.
    void start();
    // Advances the board by one block of 10 ms.
    void runBlock();
    // Bytes from the terminal, arrived during the latest block.
    void receive(std::span<const std::uint8_t> bytes);
    // Someone opened or closed the other end of the line; on opening the board identifies itself.
    void setLineOpen(bool open);
    // The bytes the line has carried since the last call.
    std::vector<std::uint8_t> takeLineBytes();

    // The band audio of the latest block, the operator's transmission included.
    std::span<const float> audio() const { return m_audio; }
    Micros now() const { return m_now; }
    const ModemState& modem() const { return m_modem; }
    bool onAir() const { return m_transmitter.onAir(); }
    std::uint8_t statusFlags() const;
    Band& band() { return m_band; }
    SpectrumAnalyzer& spectrum() { return m_spectrum; }

    std::function<void(const std::string&)> log;

private:
    void applyReply(const Reply& reply);
    void applyCommand(std::uint8_t code, const std::vector<std::uint8_t>& payload, bool atCommandPoll);
    void applyCoefficients(std::uint8_t code, const std::vector<std::uint8_t>& payload);
    void applyMatchedFilter();
    void tuneTo(double hz);
    void setRate(std::uint8_t code, double rateScale);
    void queueStatus();
    void queuePolls();
    void note(const std::string& message) const;
    double txAmplitude() const;

    ModemState m_modem;
    Band m_band;
    Transmitter m_transmitter;
    Receiver m_receiver;
    SpectrumAnalyzer m_spectrum;
    ReplyParser m_parser;
    LinePacer m_line;
    std::vector<float> m_audio;
    std::vector<std::uint8_t> m_out;
    Micros m_now = 0;
    Micros m_nextStatus = kStatusInterval;
    Micros m_nextCommandPoll = kCommandPollInterval;
    Micros m_nextSpectrum = kSpectrumInterval;
    bool m_lastPollWasTransmit = false;
    bool m_cwIdAfterOver = false;
};

}  // namespace varda::sim
