#include "host/RealTimeLoop.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace varda::host {

namespace {
// How long the loop sleeps at most when the port wakes it: a port that stops waking it (a stalled
// sound server) still has the line read and its failure noticed.
constexpr long long kReadyGuardMicros = 100'000;
// What the line carries from blocks run back to back goes out in one write once the run ends (or at
// this size): a sound card hands over its audio in pieces of two blocks and more, run within
// microseconds of each other, and one write per piece halves the loop's system calls on the line.
constexpr std::size_t kBurstBytes = 4096;
}  // namespace

RealTimeLoop::End RealTimeLoop::run(const volatile std::sig_atomic_t& stop, double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    bool peer = m_line.peerPresent();
    m_board.setLineOpen(peer);
    m_board.start();
    std::vector<std::uint8_t> incoming;
    std::vector<std::uint8_t> outgoing;
    const auto send = [&] {
        if (peer) m_line.write(outgoing);
        outgoing.clear();
    };
    while (!stop) {
        const long long wait = m_port.microsUntilReady();
        if (wait != 0 || outgoing.size() >= kBurstBytes) send();
        if (wait < 0) {
            note(m_port.error());
            return End::SourceEnded;
        }
        // The terminal's replies are read before every block, also when blocks run back to back (the
        // sound card hands over its audio in pieces of several blocks, and in larger ones on a loaded
        // machine): the board times each reply's window in blocks, and a reply left unread while
        // blocks run would reach it after its window had closed.
        // A port with a ready descriptor wakes the loop itself when its audio arrives: the time it
        // names is then only a guard, so the loop does not wake by the system clock to find nothing.
        const int ready = m_port.readyFd();
        const long long sleep = (wait > 0 && ready >= 0) ? kReadyGuardMicros : wait;
        timespec ts{static_cast<time_t>(sleep / 1'000'000), static_cast<long>(sleep % 1'000'000) * 1000};
        // A pseudo-terminal nobody holds reports a hang-up at once: only the port is waited for then.
        pollfd fds[2];
        nfds_t count = 0;
        if (peer) fds[count++] = {m_line.fd(), POLLIN, 0};
        const nfds_t readyAt = count;
        if (ready >= 0) fds[count++] = {ready, POLLIN, 0};
        if (count > 0 || sleep > 0) ppoll(fds, count, &ts, nullptr);
        if (ready >= 0 && (fds[readyAt].revents & POLLIN)) {
            std::uint64_t drained[8];
            [[maybe_unused]] const ssize_t n = ::read(ready, drained, sizeof drained);
        }
        if (peer && (fds[0].revents & POLLIN)) {
            incoming.clear();
            if (!m_line.read(incoming)) {
                note("the serial line failed");
                return End::LineFailed;
            }
            m_board.receive(incoming);
        }
        if (wait > 0) continue;
        const bool present = m_line.peerPresent();
        if (present != peer) {
            peer = present;
            note(peer ? "the terminal opened the line" : "the terminal closed the line");
            if (!peer) {
                m_line.discardPending();
                outgoing.clear();
            }
        }
        m_board.setLineOpen(peer);
        m_board.runBlock();
        const std::vector<std::uint8_t> out = m_board.takeLineBytes();
        if (peer) outgoing.insert(outgoing.end(), out.begin(), out.end());
        if (onBlock) onBlock(m_board.audio());
        if (seconds > 0.0 && Clock::now() - begin >= std::chrono::duration<double>(seconds)) {
            send();
            return End::TimeUp;
        }
    }
    send();
    return End::Stopped;
}

}  // namespace varda::host
