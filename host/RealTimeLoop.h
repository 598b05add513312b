#pragma once
// The board in real time: waits on the serial line (ppoll) for at most as long as the audio port
// needs until its next block, hands what arrives to the board, and runs a board block whenever the
// port is ready, writing what the line carries. The port sets the pace (a sound card by its capture
// clock, the simulated band through PacedPort by the steady clock). A pseudo-terminal nobody holds
// is not read; the board is told the line is closed and what it sends is dropped.
#include <csignal>
#include <functional>
#include <span>
#include <string>

#include "board/AudioPort.h"
#include "board/Board.h"
#include "host/SerialLine.h"

namespace varda::host {

class RealTimeLoop {
public:
    enum class End { Stopped, TimeUp, SourceEnded, LineFailed };

    RealTimeLoop(SerialLine& line, board::Board& board, board::AudioPort& port)
        : m_line(line), m_board(board), m_port(port) {}

    // Runs until `stop` is set (from a signal handler), `seconds` have passed (0: no limit), the
    // port's source ends or the line fails.
    End run(const volatile std::sig_atomic_t& stop, double seconds = 0.0);

    std::function<void(const std::string&)> log;
    // The receive audio of each block, after the board has run it (a recording, say).
    std::function<void(std::span<const float>)> onBlock;

private:
    void note(const std::string& message) const {
        if (log) log(message);
    }

    SerialLine& m_line;
    board::Board& m_board;
    board::AudioPort& m_port;
};

}  // namespace varda::host
