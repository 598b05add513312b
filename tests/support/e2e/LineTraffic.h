#pragma once
// Streams for loading the real program from a scripted board: what a busy board puts on the line, byte
// for byte, and a pacer that hands it to the pseudo-terminal at the line rate (115200 baud, 8N1).
//
// The board mix follows the simulated board: a status frame every 100 ms, a command poll every 50 ms,
// one phase sample per symbol at the fastest rate (125 baud), received text at that rate's pace, and
// spectrum frames whenever the line has room, as a board does whose spectrum runs flat out. Like the
// board, the pacer queues whole frames: a poll waits behind a spectrum frame already on the line.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace varda::e2e {

class PtyBoard;

inline constexpr double kLineBytesPerSecond = 11520.0;

enum class Traffic {
    Board,         // the mix above
    Spectrum,      // spectrum frames back to back, nothing else but the command polls
    AsciiText,     // printable ASCII, a carriage return every 64 characters
    HighText,      // the codes 128 to 255, a carriage return every 64 characters
    RandomBytes,   // any byte but 0, evenly drawn
};

class LineTraffic {
public:
    explicit LineTraffic(Traffic traffic, unsigned seed = 1);

    // Queues what the board has to say in the next 10 ms block and releases the block's share of the
    // line (115.2 bytes on average).
    std::vector<std::uint8_t> nextBlock();

    // The frames the streams are built from, for callers that script their own.
    static std::vector<std::uint8_t> spectrumFrame(std::mt19937& rng);
    static std::vector<std::uint8_t> statusFrame();

private:
    void queueBlock();
    void push(const std::vector<std::uint8_t>& bytes) { m_queue.insert(m_queue.end(), bytes.begin(), bytes.end()); }

    Traffic m_traffic;
    std::mt19937 m_rng;
    std::deque<std::uint8_t> m_queue;
    long m_block = 0;
    double m_credit = 0;
    double m_phaseDue = 0;
    double m_textDue = 0;
    int m_column = 0;
    std::size_t m_textPos = 0;
};

// A stream and the board's end of the line it goes to.
struct FedLine {
    PtyBoard& board;
    LineTraffic& traffic;
};

// Feeds each stream to its line in 10 ms blocks on a steady clock for `duration`, the lines side by
// side (one block to each in turn), and drains the terminals' replies so no line backs up.
void feedLines(const std::vector<FedLine>& lines, std::chrono::milliseconds duration);

}  // namespace varda::e2e
