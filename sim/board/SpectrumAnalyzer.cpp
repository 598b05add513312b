/*
 * Turns audio into spectrum rows of kBins byte levels. process mixes the centre of the view down
 * to zero, decimates the result and writes it to a ring; once ready reports the ring full, frame
 * windows its contents, transforms them and converts power to levels. setView picks centre and
 * rate and starts the ring afresh, while retune moves the centre without clearing anything. With
 * the view off there is no resampler, so process ignores its input and frame returns zeros.
 */
#include "sim/board/SpectrumAnalyzer.h"

#include "sim/board/Decimator.h"

#include <liquid/liquid.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varda::sim {

namespace {
constexpr double kWideRate = 4000.0;
constexpr double kNarrowRate = 500.0;
// Filter lengths in output periods: the wide view keeps 100..3900 Hz flat, the narrow view the
// drawn 80 % of its span.
constexpr double kWideSpan = 96.0;
constexpr double kNarrowSpan = 24.0;
constexpr double kAveragingWeight = 0.25;  // share of the newest frame in the running average
}  // namespace

// The decimator of the view and the FFT (liquid-dsp), kept out of the header.
struct SpectrumAnalyzer::Resampler {
    Resampler(double inputRate, double outputRate, double span) : decimator(inputRate, outputRate, span) {
        plan = fft_create_plan(kBins, in.data(), out.data(), LIQUID_FFT_FORWARD, 0);
    }
    ~Resampler() { fft_destroy_plan(plan); }
    // The plan holds pointers into in and out, so a copy would transform the other object's arrays
    // and destroy the plan twice.
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;
    Decimator decimator;
    fftplan plan = nullptr;
    std::array<liquid_float_complex, kBins> in{};
    std::array<liquid_float_complex, kBins> out{};
};

SpectrumAnalyzer::SpectrumAnalyzer(double sampleRate) : m_sampleRate(sampleRate) {
    for (std::size_t i = 0; i < kBins; ++i) {
        // A Hann window, 0 at i = 0 and 1 at kBins / 2. Dividing by kBins and not kBins - 1 makes
        // it periodic, as the FFT expects.
        m_window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kBins));
    }
}

SpectrumAnalyzer::~SpectrumAnalyzer() = default;

// Samples taken at the old rate must not share a transform with new ones, so the ring empties and
// ready stays false until kBins fresh samples are in.
void SpectrumAnalyzer::rebuild(double outRate, double span) {
    m_resampler = std::make_unique<Resampler>(m_sampleRate, outRate, span);
    m_ring.fill({});
    m_ringPos = 0;
    m_filled = 0;
    m_averageValid = false;
}

void SpectrumAnalyzer::setView(SpectrumView view, double tunedFreq, double rateScale) {
    m_view = view;
    if (view == SpectrumView::Off) {
        m_resampler.reset();
        return;
    }
    m_phasor = {1.0, 0.0};
    // Depends on m_view being set already, because retune forces the centre of the wide view.
    retune(view == SpectrumView::Wide ? kWideCentre : tunedFreq);
    if (view == SpectrumView::Wide) {
        rebuild(kWideRate, kWideSpan);
    } else {
        rebuild(kNarrowRate * rateScale, kNarrowSpan);
    }
}

void SpectrumAnalyzer::retune(double freq) {
    if (m_view == SpectrumView::Wide) freq = kWideCentre;
    // Only the step changes and the phasor runs on, so the mixed signal has no phase jump. The
    // negative angle moves freq down to zero.
    m_step = std::polar(1.0, -2.0 * std::numbers::pi * freq / m_sampleRate);
}

void SpectrumAnalyzer::setAveraging(bool on) {
    // Switching on from off starts with the next frame alone; repeating the call while on keeps
    // the average.
    if (on && !m_averaging) m_averageValid = false;
    m_averaging = on;
}

void SpectrumAnalyzer::process(const float* audio, std::size_t n) {
    if (m_view == SpectrumView::Off || !m_resampler) return;
    m_mixed.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::complex<double> v = m_phasor * static_cast<double>(audio[i]);
        m_mixed[i] = {static_cast<float>(v.real()), static_cast<float>(v.imag())};
        m_phasor *= m_step;
    }
    m_phasor /= std::abs(m_phasor);  // keep the mixer on the unit circle
    m_decimated.clear();
    m_resampler->decimator.process(m_mixed.data(), n, m_decimated);
    for (const std::complex<float>& v : m_decimated) {
        m_ring[m_ringPos] = v;
        m_ringPos = (m_ringPos + 1) % kBins;
    }
    m_filled = std::min(kBins, m_filled + m_decimated.size());
}

bool SpectrumAnalyzer::ready() const { return m_view != SpectrumView::Off && m_filled >= kBins; }

std::array<std::uint8_t, SpectrumAnalyzer::kBins> SpectrumAnalyzer::frame() {
    std::array<std::uint8_t, kBins> levels{};
    if (!m_resampler) return levels;
    double windowSum = 0.0;
    for (std::size_t i = 0; i < kBins; ++i) {
        // Once the ring is full, m_ringPos points at the oldest sample, so the window sees the
        // samples in time order and its tapered ends fall on the oldest and the newest.
        const std::complex<float> v = m_ring[(m_ringPos + i) % kBins] * m_window[i];
        m_resampler->in[i] = {v.real(), v.imag()};
        windowSum += m_window[i];
    }
    fft_execute(m_resampler->plan);
    // Dividing by the squared window sum makes a steady complex tone of amplitude A on a bin
    // centre read A * A.
    const double norm = 1.0 / (windowSum * windowSum);
    for (std::size_t k = 0; k < kBins; ++k) {
        const double power = std::norm(std::complex<double>(m_resampler->out[k].real(), m_resampler->out[k].imag())) * norm;
        if (m_averaging && m_averageValid) {
            // The average runs over power, not decibels: an average of 1.0 and a new power of 5.0
            // give 2.0.
            m_average[k] += kAveragingWeight * (power - m_average[k]);
        } else {
            m_average[k] = power;
        }
        const double db = 10.0 * std::log10(std::max(m_average[k], 1e-30)) + kLevelOffset;
        // Levels stay in FFT order: index 0 is the centre of the view and the upper half holds the
        // frequencies below it. The floor of 1e-30 above keeps silence from reaching log10 as
        // zero.
        levels[k] = static_cast<std::uint8_t>(std::clamp(std::lround(db), 0L, 255L));
    }
    m_averageValid = true;
    return levels;
}

}  // namespace varda::sim
