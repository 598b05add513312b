#pragma once
// The board: the master of the serial line. It runs in blocks of 10 ms of audio and knows no wall
// clock, so tests step it as fast as they like; the host paces it by its audio port. Each block it
// hands the transmit audio to the port and takes the receive audio from it, demodulates the tuned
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

#include "board/AudioPort.h"
#include "board/LinePacer.h"
#include "board/ModemState.h"
#include "board/PushToTalk.h"
#include "board/Receiver.h"
#include "board/ReplyParser.h"
#include "board/SpectrumAnalyzer.h"
#include "board/Transmitter.h"

namespace varda::board {

struct BoardOptions {
    ReplyTiming timing;
};

class Board {
public:
    static constexpr Micros kBlockMicros = 10'000;  // kBlockSamples at the modem's rate
    static constexpr Micros kStatusInterval = 100'000;
    static constexpr Micros kCommandPollInterval = 50'000;
    static constexpr Micros kSpectrumInterval = 125'000;
    static constexpr double kTuneStep = 1.0;
    static constexpr double kFastTuneStep = 10.0;
    static constexpr double kMinFrequency = 100.0;   // the working range of a set-frequency
    static constexpr double kMaxFrequency = 3900.0;

    // The board owns neither the port nor the push-to-talk; both outlive it.
    Board(AudioPort& audio, PushToTalk& ptt, const BoardOptions& options = {});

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

    // The receive audio of the latest block, as the port delivered it.
    std::span<const float> audio() const { return m_audio; }
    Micros now() const { return m_now; }
    const ModemState& modem() const { return m_modem; }
    bool onAir() const { return m_transmitter.onAir(); }
    std::uint8_t statusFlags() const;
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

    AudioPort& m_port;
    PushToTalk& m_ptt;
    ModemState m_modem;
    Transmitter m_transmitter;
    Receiver m_receiver;
    SpectrumAnalyzer m_spectrum;
    ReplyParser m_parser;
    LinePacer m_line;
    std::vector<float> m_audio;
    std::vector<float> m_txAudio;
    bool m_keyed = false;  // as last told to the push-to-talk
    std::vector<std::uint8_t> m_out;
    Micros m_now = 0;
    Micros m_nextStatus = kStatusInterval;
    Micros m_nextCommandPoll = kCommandPollInterval;
    Micros m_nextSpectrum = kSpectrumInterval;
    bool m_lastPollWasTransmit = false;
    bool m_cwIdAfterOver = false;
};

}  // namespace varda::board
