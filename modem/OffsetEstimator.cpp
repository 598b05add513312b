#include "modem/OffsetEstimator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace varda::modem {
namespace {

constexpr std::size_t kLength = 1024;            // 128 symbols at eight samples each
constexpr std::size_t kHop = kLength / 4;        // a new estimate every 32 symbols
constexpr int kSamplesPerSymbol = 8;
// The line must stand this far above the mean of the bins around it (an exponential variable for
// noise) in three looks in a row, each within kAgreeHz of the last or a multiple of baud / order
// from it. Noise alone passes that now and then: bench_modem_noise counts 3 loop moves in 20
// minutes of noise for each mode (carrier detect stays shut), a fair price for an AFC that acts
// seconds before carrier detect on weak signals.
constexpr double kLineRatio = 9.0;
constexpr double kAgreeHz = 0.5;
constexpr int kLooks = 3;
// The peak's own bins (the line spreads over a few when it falls between bins or drifts), and how far
// each side the noise level around it is measured.
constexpr int kGuardBins = 3;
constexpr int kNeighbourBins = 40;

}  // namespace

OffsetEstimator::OffsetEstimator() : m_fft(kLength) {}

void OffsetEstimator::configure(double baud, int samplesPerSymbol, int order, const std::vector<float>& matched) {
    m_baud = baud;
    m_order = order;
    m_skip = std::max(1, samplesPerSymbol / kSamplesPerSymbol);
    m_branches.clear();
    // Each branch looks within half a window of its own offset, where the line of a signal can be
    // told from the lines one symbol rate either side of it (the symbols' rhythm makes those too).
    const double halfWindow = baud / (2.0 * order);
    const int sides = order == 4 ? 2 : 1;
    for (int side = -sides; side <= sides; ++side) {
        Branch b;
        b.offsetHz = side * 2.0 * halfWindow;
        b.step = std::polar(1.0, -2.0 * std::numbers::pi * b.offsetHz / (baud * samplesPerSymbol));
        b.filter.setTaps(matched);
        m_branches.push_back(std::move(b));
    }
    reset();
}

void OffsetEstimator::reset() {
    for (Branch& b : m_branches) {
        b.ring.assign(kLength, {});
        b.phasor = {1.0, 0.0};
        b.filter.reset();
    }
    m_write = 0;
    m_sinceAnalysis = 0;
    m_skipCount = 0;
    m_estimate.reset();
    m_lineLooks = 0;
    m_lastLineHz = 0.0;
    m_ratio = 0.0;
}

bool OffsetEstimator::push(std::complex<float> x) {
    // Each branch turns the signal by its offset and filters it; the filters' outputs are taken at
    // eight samples per symbol (far more than the filtered signal needs).
    for (Branch& b : m_branches) {
        const std::complex<double> turned = std::complex<double>(x) * b.phasor;
        b.phasor *= b.step;
        b.filter.push({static_cast<float>(turned.real()), static_cast<float>(turned.imag())});
    }
    if (++m_skipCount < m_skip) return false;
    m_skipCount = 0;
    for (Branch& b : m_branches) b.ring[m_write] = b.filter.output();
    if (m_write == 0) {
        for (Branch& b : m_branches) b.phasor /= std::abs(b.phasor);
    }
    m_write = (m_write + 1) % kLength;
    // The first looks come before the window is full (the rest still zeros): a strong signal shows
    // a line within a second, a weak one once enough of it has come in.
    if (++m_sinceAnalysis < kHop) return false;
    m_sinceAnalysis = 0;
    analyse();
    return true;
}

void OffsetEstimator::analyse() {
    std::vector<Line> lines;
    std::size_t best = 0;
    for (const Branch& b : m_branches) {
        lines.push_back(line(b));
        if (lines.back().ratio > lines[best].ratio) best = lines.size() - 1;
    }
    m_ratio = lines[best].ratio;
    // Looks agree when their lines lie together or a whole multiple of baud / order apart (the
    // rhythm's lines of one signal).
    const double period = m_baud / m_order;
    const auto agrees = [&](double a, double b) {
        const double d = a - b;
        return std::abs(d - period * std::round(d / period)) <= kAgreeHz;
    };
    if (m_ratio < kLineRatio) {
        m_lineLooks = 0;
    } else {
        m_lineLooks = m_lineLooks > 0 && agrees(lines[best].hz, m_lastLineHz) ? m_lineLooks + 1 : 1;
        m_lastLineHz = lines[best].hz;
    }
    if (m_lineLooks >= kLooks) {
        m_estimate = lines[best].hz;
    } else {
        m_estimate.reset();
    }
}

OffsetEstimator::Line OffsetEstimator::line(const Branch& branch) {
    // The data is wiped off by the power; the level is kept to the first power, so strong samples do
    // not outweigh the rest beyond what their signal-to-noise ratio earns.
    for (std::size_t i = 0; i < kLength; ++i) {
        const std::complex<float> z = branch.ring[(m_write + i) % kLength];
        const float power = std::norm(z);
        if (power <= 0.0f) {
            m_fft.in()[i] = {};
            continue;
        }
        const std::complex<float> squared = z * z;
        // Divided by |z| to the order less one (|z| for BPSK, |z|^3 for QPSK).
        m_fft.in()[i] = m_order == 2 ? squared / std::sqrt(power) : squared * squared / (power * std::sqrt(power));
    }
    m_fft.run();
    // Bins of the branch's own window: a symbol rate wide after the power.
    const double rate = m_baud * kSamplesPerSymbol;
    const auto halfBins = static_cast<std::size_t>(std::floor(0.5 * m_baud / rate * kLength));
    std::array<double, kLength> power{};
    std::size_t peak = 0;
    for (std::size_t k = 0; k < kLength; ++k) {
        power[k] = std::norm(std::complex<double>(m_fft.out()[k]));
        const bool inside = k < halfBins || k > kLength - halfBins;
        if (inside && power[k] > power[peak]) peak = k;
    }
    // Against the bins around it: the noise through the matched filter is not white, and its power
    // raised to the order piles up where the mixer stands, so the spectrum as a whole is no measure.
    double around = 0.0;
    int counted = 0;
    for (int d = kGuardBins; d <= kNeighbourBins; ++d) {
        for (int side : {-1, 1}) {
            around += power[(peak + kLength + static_cast<std::size_t>(side * d)) % kLength];
            ++counted;
        }
    }
    around /= counted;
    const double ratio = around > 0.0 ? power[peak] / around : 0.0;
    // Between bins: the peak of a parabola through the peak bin and its neighbours.
    const double l = power[(peak + kLength - 1) % kLength], c = power[peak], r = power[(peak + 1) % kLength];
    const double denom = l - 2.0 * c + r;
    const double shift = std::abs(denom) > 0.0 ? std::clamp(0.5 * (l - r) / denom, -0.5, 0.5) : 0.0;
    double bin = static_cast<double>(peak) + shift;
    if (bin >= kLength / 2.0) bin -= static_cast<double>(kLength);
    return {ratio, branch.offsetHz + bin * rate / static_cast<double>(kLength) / m_order};
}

}  // namespace varda::modem
