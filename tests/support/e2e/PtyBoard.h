#pragma once
// The board's end of a pseudo-terminal, for scripted-board tests: the terminal under test opens the
// slave path as its serial port; the test writes the board's bytes and reads the terminal's replies.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace varda::e2e {

class PtyBoard {
public:
    PtyBoard();
    ~PtyBoard();
    PtyBoard(const PtyBoard&) = delete;
    PtyBoard& operator=(const PtyBoard&) = delete;

    const std::string& slavePath() const { return m_slavePath; }
    void write(const std::vector<std::uint8_t>& bytes);
    // Everything that arrives until `quiet` passes without a byte, or `limit` passes in all.
    std::vector<std::uint8_t> readUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);
    // Whatever has arrived, without waiting.
    std::vector<std::uint8_t> readAvailable();
    // Waits for the first byte; returns false on time-out.
    bool waitReadable(std::chrono::milliseconds limit);
    // The board goes away: the terminal's side sees the device vanish.
    void close();
    // The line's speed in baud, as whoever holds the terminal's side last set it.
    long baudRate() const;

private:
    int m_master = -1;
    int m_slaveKeeper = -1;
    std::string m_slavePath;
};

// Polls for commands every 110 ms until the terminal on the other end answers with its keep-alive
// code (it is up and past its start-up); false when it has not after 11 s.
bool waitForKeepAlive(PtyBoard& board);

}  // namespace varda::e2e
