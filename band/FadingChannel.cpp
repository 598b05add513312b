/*
 * Fades real audio in place as a two-path channel. The constructor draws a fixed set of rotating
 * phasors per path from the seed. While audio is processed, their sums become two slowly changing
 * complex gains, applied to the analytic signal and to a delayed copy of it. Filter, delay ring
 * and phasors carry over between calls, so blocks must arrive in order.
 */
#include "band/FadingChannel.h"

#include <liquid/liquid.h>

#include <cmath>
#include <numbers>

#include "band/Awgn.h"

namespace varda::band {
namespace {

constexpr std::size_t kComponents = 32;  // phasors per path: enough for a Gaussian-like gain
constexpr int kUpdateSamples = 8;        // the gains move far slower than 1 kHz
constexpr unsigned kHilbertSemiLength = 12;
constexpr float kHilbertStopBandDb = 60.0f;

}  // namespace

std::optional<FadingProfile> FadingProfile::named(std::string_view name) {
    if (name == "good") return good();
    if (name == "moderate") return moderate();
    if (name == "poor") return poor();
    return std::nullopt;
}

void FadingChannel::HilbertDeleter::operator()(firhilbf_s* q) const { firhilbf_destroy(q); }

FadingChannel::FadingChannel(const FadingProfile& profile, std::uint64_t seed, double sampleRate)
    : m_hilbert(firhilbf_create(kHilbertSemiLength, kHilbertStopBandDb)) {
    Awgn random(seed);
    const double sigmaHz = profile.dopplerSpreadHz / 2.0;
    // Phasor powers add: 32 phasors of amplitude 1/8 give a path 32/64 = 0.5, so both together
    // keep the mean power at 1.
    const double amplitude = 1.0 / std::sqrt(2.0 * kComponents);  // each path half the power
    for (Path& path : m_paths) {
        for (std::size_t i = 0; i < kComponents; ++i) {
            // Frequency and phase come from one generator, so changing the order of the draws
            // changes the fading a seed gives.
            const double hz = sigmaHz * random.next();
            const double phase = std::numbers::pi * random.next();
            path.phasors.push_back(std::polar(amplitude, phase));
            path.steps.push_back(std::polar(1.0, 2.0 * std::numbers::pi * hz * kUpdateSamples / sampleRate));
        }
    }
    const auto delay = static_cast<std::size_t>(std::lround(profile.delayMs * sampleRate / 1000.0));
    // One slot more than the delay: 2 ms at 8000 samples/s is 16 samples, hence 17 slots. With no
    // delay the single slot returns the sample just written.
    m_delay.assign(delay + 1, {});
    for (int p = 0; p < 2; ++p) m_gain[p] = gain(m_paths[p]);
}

FadingChannel::~FadingChannel() = default;
FadingChannel::FadingChannel(FadingChannel&&) noexcept = default;
FadingChannel& FadingChannel::operator=(FadingChannel&&) noexcept = default;

std::complex<double> FadingChannel::gain(const Path& path) const {
    std::complex<double> sum{};
    for (const auto& p : path.phasors) sum += p;
    return sum;
}

void FadingChannel::stepGains() {
    for (int p = 0; p < 2; ++p) {
        Path& path = m_paths[p];
        for (std::size_t i = 0; i < path.phasors.size(); ++i) path.phasors[i] *= path.steps[i];
        m_gain[p] = gain(path);
    }
}

void FadingChannel::process(float* audio, std::size_t n) {
    const std::size_t ring = m_delay.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The count outlasts the call, so block length does not alter the fading rate.
        if (++m_sinceUpdate >= kUpdateSamples) {
            m_sinceUpdate = 0;
            stepGains();
        }
        std::complex<float> analytic;
        // A complex gain can only turn the phase of an analytic signal, hence the Hilbert
        // transform first.
        firhilbf_r2c_execute(m_hilbert.get(), audio[i], &analytic);
        m_delay[m_delayWrite] = analytic;
        const std::complex<float> late = m_delay[(m_delayWrite + 1) % ring];  // `ring - 1` samples ago
        m_delayWrite = (m_delayWrite + 1) % ring;
        const std::complex<double> out = m_gain[0] * std::complex<double>(analytic) + m_gain[1] * std::complex<double>(late);
        audio[i] = static_cast<float>(out.real());
    }
}

}  // namespace varda::band
