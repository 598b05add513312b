#include "tests/support/e2e/LineTraffic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "tests/support/e2e/PtyBoard.h"

namespace varda::e2e {

namespace {

constexpr double kBytesPerBlock = kLineBytesPerSecond / 100.0;
// The simulated board adds a spectrum frame only while less than this is still queued.
constexpr std::size_t kSpectrumBacklogLimit = 256;
// 125 baud: one phase sample every 8 ms; text at about 16 characters a second.
constexpr double kPhasePerBlock = 1.25;
constexpr double kTextPerBlock = 0.16;
constexpr int kLineLength = 64;

constexpr std::string_view kQso =
    "CQ CQ CQ de Q1ABC Q1ABC Q1ABC pse k  Q1ABC de Q2XYZ Q2XYZ ge om, tnx for call, ur rst 599 599 "
    "name is Jo, qth near the river, rig 5 W into a dipole, how copy? ";

}  // namespace

LineTraffic::LineTraffic(Traffic traffic, unsigned seed) : m_traffic(traffic), m_rng(seed) {}

std::vector<std::uint8_t> LineTraffic::spectrumFrame(std::mt19937& rng) {
    // What a band looks like: a noise floor that scatters a few dB from bin to bin and frame to frame,
    // and four stations standing 20 to 30 dB above it, each as the two tones of an idle signal. Never
    // 0: a level is data anyway, but a stream without zeros in its bodies can be scanned for polls by
    // a bare reader.
    constexpr int kStations[] = {40, 130, 300, 420};
    std::normal_distribution<double> scatter(0.0, 3.0);
    std::uniform_int_distribution<int> strength(20, 30);
    std::vector<std::uint8_t> frame{0x00, 0x05};
    std::vector<double> levels(512);
    for (double& level : levels) level = 52.0 + scatter(rng);
    for (const int station : kStations) {
        const int top = strength(rng);
        for (int d = -4; d <= 4; ++d) {
            const double tone = top - 3.0 * std::abs(std::abs(d) - 2);
            double& level = levels[static_cast<std::size_t>(station + d)];
            level = std::max(level, 52.0 + tone);
        }
    }
    for (const double level : levels) frame.push_back(static_cast<std::uint8_t>(std::clamp(level, 1.0, 255.0)));
    return frame;
}

std::vector<std::uint8_t> LineTraffic::statusFrame() { return {0x00, 0x03, 0x0F, 0xA0, 0x0D}; }

void LineTraffic::queueBlock() {
    const bool text = m_traffic == Traffic::AsciiText || m_traffic == Traffic::HighText ||
                      m_traffic == Traffic::RandomBytes;
    if (text) {
        // Text fills the line: top the queue up to what the next block takes.
        while (static_cast<double>(m_queue.size()) < kBytesPerBlock + 1) {
            if (m_traffic == Traffic::RandomBytes) {
                m_queue.push_back(static_cast<std::uint8_t>(std::uniform_int_distribution<int>(1, 255)(m_rng)));
            } else if (++m_column > kLineLength) {
                m_column = 0;
                m_queue.push_back(13);
            } else if (m_traffic == Traffic::AsciiText) {
                m_queue.push_back(static_cast<std::uint8_t>(kQso[m_textPos++ % kQso.size()]));
            } else {
                m_queue.push_back(static_cast<std::uint8_t>(128 + m_textPos++ % 128));
            }
        }
        return;
    }
    if (m_block % 5 == 0) push({0x00, 0x02});
    if (m_traffic == Traffic::Board) {
        if (m_block % 10 == 0) push(statusFrame());
        for (m_phaseDue += kPhasePerBlock; m_phaseDue >= 1; m_phaseDue -= 1) {
            push({0x00, static_cast<std::uint8_t>(std::uniform_int_distribution<int>(130, 190)(m_rng))});
        }
        for (m_textDue += kTextPerBlock; m_textDue >= 1; m_textDue -= 1) {
            if (++m_column > kLineLength && kQso[m_textPos % kQso.size()] == ' ') {
                m_column = 0;
                push({13});
            } else {
                push({static_cast<std::uint8_t>(kQso[m_textPos++ % kQso.size()])});
            }
        }
    }
    if (m_queue.size() < kSpectrumBacklogLimit) push(spectrumFrame(m_rng));
}

std::vector<std::uint8_t> LineTraffic::nextBlock() {
    queueBlock();
    ++m_block;
    m_credit += kBytesPerBlock;
    std::vector<std::uint8_t> out;
    while (m_credit >= 1 && !m_queue.empty()) {
        out.push_back(m_queue.front());
        m_queue.pop_front();
        m_credit -= 1;
    }
    return out;
}

void feedLines(const std::vector<FedLine>& lines, std::chrono::milliseconds duration) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto next = start;
    while (next - start < duration) {
        for (const FedLine& line : lines) {
            line.board.write(line.traffic.nextBlock());
            line.board.readAvailable();
        }
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
}

}  // namespace varda::e2e
