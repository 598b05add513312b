#include "sim/modem/OffsetEstimator.h"

#include <liquid/liquid.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace varda::sim {
namespace {

constexpr std::size_t kLength = 1024;            // 128 symbols at eight samples each
constexpr std::size_t kHop = kLength / 4;        // a new estimate every 32 symbols
constexpr int kSamplesPerSymbol = 8;
// The line must stand this far above the mean of the bins around it (an exponential variable for
// noise): the highest of 1024 noise bins passes it with a probability of about 1024 * exp(-20) =
// 2e-6 per look.
constexpr double kLineRatio = 20.0;
// The peak's own bins (the line spreads over a few when it falls between bins or drifts), and how far
// each side the noise level around it is measured.
constexpr int kGuardBins = 3;
constexpr int kNeighbourBins = 40;

}  // namespace

struct OffsetEstimator::Fft {
    Fft() { plan = fft_create_plan(kLength, in.data(), out.data(), LIQUID_FFT_FORWARD, 0); }
    ~Fft() { fft_destroy_plan(plan); }
    Fft(const Fft&) = delete;
    Fft& operator=(const Fft&) = delete;
    fftplan plan = nullptr;
    std::array<std::complex<float>, kLength> in{};
    std::array<std::complex<float>, kLength> out{};
};

OffsetEstimator::OffsetEstimator() : m_fft(std::make_unique<Fft>()) { m_ring.assign(kLength, {}); }

OffsetEstimator::~OffsetEstimator() = default;

void OffsetEstimator::configure(double baud, int samplesPerSymbol, int order) {
    m_baud = baud;
    m_order = order;
    m_skip = std::max(1, samplesPerSymbol / kSamplesPerSymbol);
    reset();
}

void OffsetEstimator::reset() {
    std::fill(m_ring.begin(), m_ring.end(), std::complex<float>{});
    m_write = 0;
    m_sinceAnalysis = 0;
    m_skipCount = 0;
    m_estimate.reset();
    m_ratio = 0.0;
}

bool OffsetEstimator::push(std::complex<float> x) {
    if (++m_skipCount < m_skip) return false;
    m_skipCount = 0;
    m_ring[m_write] = x;
    m_write = (m_write + 1) % kLength;
    // The first looks come before the window is full (the rest still zeros): a strong signal shows
    // a line within a second, a weak one once enough of it has come in.
    if (++m_sinceAnalysis < kHop) return false;
    m_sinceAnalysis = 0;
    analyse();
    return true;
}

void OffsetEstimator::analyse() {
    // The data is wiped off by the power; the level is kept to the first power, so strong samples do
    // not outweigh the rest beyond what their signal-to-noise ratio earns.
    for (std::size_t i = 0; i < kLength; ++i) {
        const std::complex<float> z = m_ring[(m_write + i) % kLength];
        const float size = std::abs(z);
        std::complex<float> p = z;
        for (int k = 1; k < m_order; ++k) p *= z;
        m_fft->in[i] = size > 0.0f ? p / std::pow(size, static_cast<float>(m_order - 1)) : std::complex<float>{};
    }
    fft_execute(m_fft->plan);
    std::array<double, kLength> power{};
    std::size_t peak = 0;
    for (std::size_t k = 0; k < kLength; ++k) {
        power[k] = std::norm(std::complex<double>(m_fft->out[k]));
        if (power[k] > power[peak]) peak = k;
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
    m_ratio = around > 0.0 ? power[peak] / around : 0.0;
    if (m_ratio < kLineRatio) {
        m_estimate.reset();
        return;
    }
    // Between bins: the peak of a parabola through the peak bin and its neighbours.
    const double l = power[(peak + kLength - 1) % kLength], c = power[peak], r = power[(peak + 1) % kLength];
    const double denom = l - 2.0 * c + r;
    const double shift = std::abs(denom) > 0.0 ? std::clamp(0.5 * (l - r) / denom, -0.5, 0.5) : 0.0;
    double bin = static_cast<double>(peak) + shift;
    if (bin >= kLength / 2.0) bin -= static_cast<double>(kLength);
    const double rate = m_baud * kSamplesPerSymbol;
    m_estimate = bin * rate / static_cast<double>(kLength) / m_order;
}

}  // namespace varda::sim
