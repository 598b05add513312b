#pragma once
// The terminal's side of the line, scripted: the terminal's own stream decoder reads what the board
// sends, and each poll is answered from a queue the test fills. The board is stepped block by block
// in band time, so nothing waits on a clock.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "band/Band.h"
#include "board/Board.h"
#include "ground/TerminalState.h"
#include "link/StreamDecoder.h"

namespace varda::board::test {

using namespace protocol;

struct StatusFrame {
    std::uint8_t hi = 0;
    std::uint8_t lo = 0;
    std::uint8_t flags = 0;
    double hz() const { return statusFrequencyHz(hi, lo); }
};

class ScriptedTerminal : public DecoderSink {
public:
    explicit ScriptedTerminal(Board& board) : m_board(board), m_state(runningState()), m_decoder(m_state, *this) {
        m_board.log = [this](const std::string& message) { log.push_back(message); };
    }

    // Bytes to send at the next command poll with a reply (0x00, code, payload).
    void queueCommandReply(std::vector<std::uint8_t> bytes) { m_commandReplies.push_back(std::move(bytes)); }
    void queueCommand(std::uint8_t code) { queueCommandReply({0, code}); }
    // Bytes answered at transmit polls: each entry is one reply (a text byte, or 0x00 and a code).
    void queueTxReply(std::vector<std::uint8_t> bytes) { m_txReplies.push_back(std::move(bytes)); }
    void queueTxText(const std::string& chars) {
        for (char c : chars) queueTxReply({static_cast<std::uint8_t>(c)});
    }
    bool repliesPending() const { return !m_commandReplies.empty() || !m_txReplies.empty(); }

    // Runs the board for `seconds` of band time.
    void run(double seconds) {
        const auto blocks = static_cast<long>(seconds * 100.0 + 0.5);
        for (long i = 0; i < blocks; ++i) {
            m_board.runBlock();
            if (recordAudio) audio.insert(audio.end(), m_board.audio().begin(), m_board.audio().end());
            for (std::uint8_t b : m_board.takeLineBytes()) {
                ++bytesReceived;
                m_decoder.feed(b);
            }
        }
    }

    // Runs the board for `seconds` while the terminal is busy: what the board sends waits in the
    // terminal's input and is read in one go afterwards, each poll answered in its turn.
    void stall(double seconds) {
        std::vector<std::uint8_t> waiting;
        const auto blocks = static_cast<long>(seconds * 100.0 + 0.5);
        for (long i = 0; i < blocks; ++i) {
            m_board.runBlock();
            const std::vector<std::uint8_t> bytes = m_board.takeLineBytes();
            waiting.insert(waiting.end(), bytes.begin(), bytes.end());
        }
        for (std::uint8_t b : waiting) {
            ++bytesReceived;
            m_decoder.feed(b);
        }
    }

    // DecoderSink
    void receiveTextByte(std::uint8_t b) override { text += static_cast<char>(b); }
    void answerTxPoll() override {
        ++txPolls;
        if (m_txReplies.empty()) return;
        const std::vector<std::uint8_t> reply = m_txReplies.front();
        m_txReplies.pop_front();
        m_board.receive(reply);
    }
    void answerCommandPoll() override {
        ++commandPolls;
        if (m_commandReplies.empty()) return;
        const std::vector<std::uint8_t> reply = m_commandReplies.front();
        m_commandReplies.pop_front();
        m_board.receive(reply);
    }
    void applyStatusFrame(std::uint8_t hi, std::uint8_t lo, std::uint8_t flags) override {
        statuses.push_back({hi, lo, flags});
    }
    void showIdentification(std::uint8_t b) override { identifications.push_back(b); }
    void drawNeedle(std::uint8_t sample) override { phases.push_back(sample); }
    void storeSpectrumLevel(int bin, std::uint8_t level) override { m_levels[static_cast<std::size_t>(bin)] = level; }
    void drawSpectrumFrame() override { spectra.push_back(m_levels); }

    std::string text;
    std::vector<StatusFrame> statuses;
    std::vector<std::uint8_t> identifications;
    std::vector<std::uint8_t> phases;
    std::vector<std::array<std::uint8_t, kSpectrumBins>> spectra;
    std::vector<std::string> log;
    int txPolls = 0;
    int commandPolls = 0;
    long bytesReceived = 0;
    bool recordAudio = false;
    std::vector<float> audio;  // what the board heard (the band, with its own transmission), when recorded

private:
    Board& m_board;
    TerminalState m_state;
    StreamDecoder m_decoder;
    std::deque<std::vector<std::uint8_t>> m_commandReplies;
    std::deque<std::vector<std::uint8_t>> m_txReplies;
    std::array<std::uint8_t, kSpectrumBins> m_levels{};
};

// A band with no stations, for exact checks; noise only.
inline band::BandOptions quietBand(std::uint64_t seed = 7) {
    band::BandOptions options;
    options.stations = 0;
    options.seed = seed;
    return options;
}

// The board on the simulated band: the band is its audio port and hears its push-to-talk.
struct BoardOnBand {
    explicit BoardOnBand(const band::BandOptions& options = quietBand(), const BoardOptions& boardOptions = {})
        : band(options), board(band, band, boardOptions) {
        band.log = [this](const std::string& message) {
            if (board.log) board.log(message);
        };
    }
    band::Band band;
    Board board;
};

}  // namespace varda::board::test
