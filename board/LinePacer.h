#pragma once
// What the board writes leaves at the line rate: 115200 baud with ten bits per byte, 11520 bytes/s.
// Items (a frame, a poll, a text byte) are queued whole and released a slice of time at a time, so a
// caller can tell when the last queued byte will have left. A closed line (nobody listening) drops
// what is queued, so a listener that comes later starts at an item boundary.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace varda::board {

class LinePacer {
public:
    static constexpr double kBytesPerSecond = 11520.0;

    void push(std::span<const std::uint8_t> item);
    void push(std::initializer_list<std::uint8_t> item) { push(std::span(item.begin(), item.size())); }

    // Bytes still waiting to leave.
    std::size_t backlog() const { return m_queue.size(); }
    // Microseconds until everything queued now has left.
    std::int64_t drainMicros() const;

    // Moves to `out` what the line carries in `micros`. While the line is closed, whole items are
    // dropped instead, as nobody is listening.
    void release(std::int64_t micros, std::vector<std::uint8_t>& out);
    void setOpen(bool open);
    bool open() const { return m_open; }

private:
    std::deque<std::uint8_t> m_queue;
    double m_credit = 0.0;
    bool m_open = true;
};

}  // namespace varda::board
