/*
 * Turns audio into spectrum levels: samples are mixed down to the centre of the view, decimated to
 * the view's rate and kept in a ring of the latest 512, which a frame windows, transforms and
 * converts to dB. Choosing a view builds the decimator and FFT and empties the ring, so it must
 * come before audio counts for anything. Taking a frame leaves the ring as it is but advances the
 * running average, so the frame rate also sets how fast the average follows.
 */
#include "board/SpectrumAnalyzer.h"

#include "board/Decimator.h"

#include <liquid/liquid.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varda::board {

namespace {
constexpr double kWideRate = 4000.0;
constexpr double kNarrowRate = 500.0;
// Filter lengths in output periods: the wide view keeps 100..3900 Hz flat, the narrow view the
// drawn 80 % of its span.
constexpr double kWideSpan = 96.0;
constexpr double kNarrowSpan = 24.0;
constexpr double kAveragingWeight = 0.25;  // share of the newest frame in the running average
}  // namespace

// The view's decimator and its FFT (liquid-dsp), kept out of the header.
struct SpectrumAnalyzer::ViewChain {
    ViewChain(double inputRate, double outputRate, double span) : decimator(inputRate, outputRate, span) {
        // The plan holds the addresses of both buffers, so the chain must stay where it was built;
        // a copy would share the plan and destroy it twice.
        plan = fft_create_plan(kBins, in.data(), out.data(), LIQUID_FFT_FORWARD, 0);
    }
    ~ViewChain() { fft_destroy_plan(plan); }
    ViewChain(const ViewChain&) = delete;
    ViewChain& operator=(const ViewChain&) = delete;
    Decimator decimator;
    fftplan plan = nullptr;
    std::array<liquid_float_complex, kBins> in{};
    std::array<liquid_float_complex, kBins> out{};
};

SpectrumAnalyzer::SpectrumAnalyzer(double sampleRate) : m_sampleRate(sampleRate), m_mixer(sampleRate) {
    for (std::size_t i = 0; i < kBins; ++i) {
        // Dividing by kBins rather than kBins - 1 makes the window periodic, as suits an FFT; its
        // sum is 256.
        m_window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kBins));
    }
}

// Defined here because the unique_ptr needs the complete ViewChain to delete it.
SpectrumAnalyzer::~SpectrumAnalyzer() = default;

void SpectrumAnalyzer::rebuild(double outRate, double span) {
    m_chain = std::make_unique<ViewChain>(m_sampleRate, outRate, span);
    m_ring.fill({});
    m_ringPos = 0;
    m_filled = 0;
    m_averageValid = false;
}

void SpectrumAnalyzer::setView(SpectrumView view, double tunedFreq, double rateScale) {
    m_view = view;
    if (view == SpectrumView::Off) {
        m_chain.reset();
        return;
    }
    m_mixer = modem::Mixer(m_sampleRate);
    // Relies on m_view being set already, since retune reads it to choose the centre.
    retune(view == SpectrumView::Wide ? kWideCentre : tunedFreq);
    if (view == SpectrumView::Wide) {
        rebuild(kWideRate, kWideSpan);
    } else {
        rebuild(kNarrowRate * rateScale, kNarrowSpan);
    }
}

void SpectrumAnalyzer::retune(double freq) {
    if (m_view == SpectrumView::Wide) freq = kWideCentre;
    m_mixer.setFrequency(freq);
}

void SpectrumAnalyzer::setAveraging(bool on) {
    // The average left from before is dropped, so the first averaged frame starts from its own
    // powers.
    if (on && !m_averaging) m_averageValid = false;
    m_averaging = on;
}

void SpectrumAnalyzer::process(const float* audio, std::size_t n) {
    if (m_view == SpectrumView::Off || !m_chain) return;
    m_mixed.resize(n);
    for (std::size_t i = 0; i < n; ++i) m_mixed[i] = {audio[i], 0.0f};
    m_mixer.down(m_mixed.data(), n);
    m_decimated.clear();
    m_chain->decimator.process(m_mixed.data(), n, m_decimated);
    for (const std::complex<float>& v : m_decimated) {
        m_ring[m_ringPos] = v;
        // Once the ring is full, this position holds the oldest sample, where the next one goes
        // and where a frame starts reading.
        m_ringPos = (m_ringPos + 1) % kBins;
    }
    m_filled = std::min(kBins, m_filled + m_decimated.size());
}

// Filling takes 512 / 4000 = 0.128 s in the wide view and 1.024 s in the narrow one at rateScale
// 1.
bool SpectrumAnalyzer::ready() const { return m_view != SpectrumView::Off && m_filled >= kBins; }

std::array<std::uint8_t, SpectrumAnalyzer::kBins> SpectrumAnalyzer::frame() {
    std::array<std::uint8_t, kBins> levels{};
    if (!m_chain) return levels;
    double windowSum = 0.0;
    for (std::size_t i = 0; i < kBins; ++i) {
        const std::complex<float> v = m_ring[(m_ringPos + i) % kBins] * m_window[i];
        m_chain->in[i] = {v.real(), v.imag()};
        windowSum += m_window[i];
    }
    fft_execute(m_chain->plan);
    // Dividing by the squared window sum gives a bin-centred complex tone of amplitude 1 in the
    // ring a power of 1, hence level 100.
    const double norm = 1.0 / (windowSum * windowSum);
    for (std::size_t k = 0; k < kBins; ++k) {
        const double power = std::norm(std::complex<double>(m_chain->out[k].real(), m_chain->out[k].imag())) * norm;
        if (m_averaging && m_averageValid) {
            // Smooths power, not dB: a step from 0 to 1 reads 0.25, then 0.4375.
            m_average[k] += kAveragingWeight * (power - m_average[k]);
        } else {
            m_average[k] = power;
        }
        // The floor keeps log10 off zero; it gives -300 + 100 dB, which clamps to level 0.
        const double db = 10.0 * std::log10(std::max(m_average[k], 1e-30)) + kLevelOffset;
        levels[k] = static_cast<std::uint8_t>(std::clamp(std::lround(db), 0L, 255L));
    }
    m_averageValid = true;
    return levels;
}

}  // namespace varda::board
