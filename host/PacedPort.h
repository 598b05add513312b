#pragma once
// An audio port played in real time: it passes everything to a port that runs as fast as it is
// asked (the simulated band, a recording) and makes each block wait for its moment on the steady
// clock, one block every 10 ms from the first. A loop that falls more than a second behind (the
// machine stalled) starts afresh from the present rather than racing to catch up.
#include <chrono>
#include <functional>
#include <string>

#include "board/AudioPort.h"

namespace varda::host {

class PacedPort : public board::AudioPort {
public:
    explicit PacedPort(board::AudioPort& inner);

    long long microsUntilReady() override;
    void exchange(std::span<const float> tx, std::span<float> rx) override;
    std::string error() const override { return m_inner.error(); }
    void listeningAt(double hz) override { m_inner.listeningAt(hz); }
    void overSent(const board::SentOver& over) override { m_inner.overSent(over); }

    std::function<void(const std::string&)> log;

private:
    using Clock = std::chrono::steady_clock;
    board::AudioPort& m_inner;
    Clock::time_point m_next;
};

}  // namespace varda::host
