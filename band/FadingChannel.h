#pragma once
// Slow fading of the ionosphere as a two-path channel of the usual HF kind: the signal arrives twice,
// the second copy `delayMs` later, each copy with a gain that wanders as a complex Gaussian process
// whose spectrum is a Gaussian `dopplerSpreadHz` wide (twice its standard deviation). The two paths
// carry equal mean power and together the signal's, so an SNR set for the signal still holds on
// average. The gains are sums of many slowly turning phasors with Gaussian-drawn frequencies, seeded.
//   good:      0.5 ms, 0.1 Hz      moderate:  1 ms, 0.5 Hz      poor:  2 ms, 1 Hz
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "modem/SampleRate.h"

struct firhilbf_s;

namespace varda::band {

struct FadingProfile {
    double delayMs = 1.0;
    double dopplerSpreadHz = 0.5;

    static FadingProfile good() { return {0.5, 0.1}; }
    static FadingProfile moderate() { return {1.0, 0.5}; }
    static FadingProfile poor() { return {2.0, 1.0}; }
    // "good", "moderate" or "poor".
    static std::optional<FadingProfile> named(std::string_view name);
};

class FadingChannel {
public:
    FadingChannel(const FadingProfile& profile, std::uint64_t seed, double sampleRate = modem::kSampleRate);
    ~FadingChannel();
    FadingChannel(FadingChannel&&) noexcept;
    FadingChannel& operator=(FadingChannel&&) noexcept;

    // Passes n samples of real audio through the channel, in place.
    void process(float* audio, std::size_t n);

private:
    struct Path {
        std::vector<std::complex<double>> phasors;  // one per Doppler component
        std::vector<std::complex<double>> steps;    // their turn over one gain update
    };
    std::complex<double> gain(const Path& path) const;
    void stepGains();

    struct HilbertDeleter {
        void operator()(firhilbf_s* q) const;
    };
    std::unique_ptr<firhilbf_s, HilbertDeleter> m_hilbert;
    Path m_paths[2];
    std::complex<double> m_gain[2];
    std::vector<std::complex<float>> m_delay;  // the analytic signal, for the later path
    std::size_t m_delayWrite = 0;
    int m_sinceUpdate = 0;
};

}  // namespace varda::band
