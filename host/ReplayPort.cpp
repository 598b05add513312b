/*
 * Feeds the receiver from a queue, m_ready: exchange() calls refill() until a whole block is
 * there, hands it out and keeps the surplus for the next. refill() takes a chunk from the reader,
 * or zeros once the reader gives none, and resamples it if the rates differ. open() comes first,
 * since it sets up the resampler and the length of the tail.
 */
#include "host/ReplayPort.h"

#include <liquid/liquid.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "modem/SampleRate.h"

namespace varda::host {

namespace {
constexpr double kTailSeconds = 1.0;
constexpr float kStopBandDb = 60.0f;   // the resampler's images and aliases below the 8-bit noise floor
constexpr std::size_t kChunk = 1024;   // file samples converted at a time
}  // namespace

ReplayPort::~ReplayPort() {
    if (m_resampler) msresamp_rrrf_destroy(m_resampler);
}

bool ReplayPort::open(const std::string& path) {
    if (!m_reader.open(path)) {
        m_error = m_reader.error();
        // Makes microsUntilReady() return -1, so a failed open shows as an ended source.
        m_ended = true;
        return false;
    }
    if (m_resampler) msresamp_rrrf_destroy(m_resampler);
    m_resampler = nullptr;
    if (static_cast<double>(m_reader.sampleRate()) != modem::kSampleRate) {
        m_resampler = msresamp_rrrf_create(static_cast<float>(modem::kSampleRate / m_reader.sampleRate()), kStopBandDb);
    }
    m_tailLeft = static_cast<std::uint64_t>(std::lround(kTailSeconds * m_reader.sampleRate()));
    m_ready.clear();
    m_drained = false;
    m_ended = false;
    m_error.clear();
    return true;
}

void ReplayPort::refill() {
    std::vector<float> in(kChunk);
    std::size_t got = m_reader.read(in);
    if (got == 0) {
        // At a file rate of 44100 the tail is 43 full chunks and a last one of 68 samples; the
        // call after that finds 0 left and sets m_drained.
        got = static_cast<std::size_t>(std::min<std::uint64_t>(m_tailLeft, kChunk));
        std::fill(in.begin(), in.end(), 0.0f);
        m_tailLeft -= got;
        if (got == 0) {
            m_drained = true;
            return;
        }
    }
    if (!m_resampler) {
        m_ready.insert(m_ready.end(), in.begin(), in.begin() + static_cast<std::ptrdiff_t>(got));
        return;
    }
    const double rate = modem::kSampleRate / m_reader.sampleRate();
    // Room for twice the expected output and one more, as the count varies between calls: at rate
    // 0.5, 1024 samples get 1025 places for about 512. Only the first `produced` are kept.
    std::vector<float> out(static_cast<std::size_t>(std::ceil(1.0 + 2.0 * rate * static_cast<double>(got))));
    unsigned int produced = 0;
    msresamp_rrrf_execute(m_resampler, in.data(), static_cast<unsigned int>(got), out.data(), &produced);
    m_ready.insert(m_ready.end(), out.begin(), out.begin() + produced);
}

void ReplayPort::exchange(std::span<const float> /*tx*/, std::span<float> rx) {
    while (m_ready.size() < rx.size() && !m_drained && !m_ended) refill();
    const std::size_t n = std::min(rx.size(), m_ready.size());
    std::copy_n(m_ready.begin(), n, rx.begin());
    std::fill(rx.begin() + static_cast<std::ptrdiff_t>(n), rx.end(), 0.0f);
    m_ready.erase(m_ready.begin(), m_ready.begin() + static_cast<std::ptrdiff_t>(n));
    // The last block still goes out, filled up with zeros; the end shows at the next
    // microsUntilReady().
    if (m_drained && m_ready.empty() && !m_ended) {
        m_ended = true;
        m_error = "the recording has ended";
    }
}

}  // namespace varda::host
