#pragma once
// Measures the spectrum frames the board sends: 512 levels in dB (one unit per dB), in natural FFT
// order, so bin 0 is the centre of the view, bins 1..255 lie above it and 256..511 below.
//   wide:   the band mixed down by 2000 Hz, 4000 complex samples/s, 7.8125 Hz per bin (0..4 kHz)
//   narrow: the band mixed down by the tuned frequency, 500 x rateScale complex samples/s,
//           0.9765625 x rateScale Hz per bin
// Each frame is a Hann-windowed 512-point FFT of the latest 512 samples; frames may overlap, so the
// caller chooses the frame rate. With averaging on, each bin's power is smoothed from frame to frame.
#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "modem/SampleRate.h"
#include "modem/Mixer.h"

namespace varda::board {

enum class SpectrumView : std::uint8_t { Off, Wide, Narrow };

class SpectrumAnalyzer {
public:
    static constexpr std::size_t kBins = 512;
    static constexpr double kWideCentre = 2000.0;
    // dB added to the power of a bin (relative to a full-scale complex tone), so the default band's
    // noise floor sits near 40 and strong stations near 85: inside the terminal's drawing range.
    static constexpr double kLevelOffset = 100.0;

    explicit SpectrumAnalyzer(double sampleRate = modem::kSampleRate);
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    // Starts measuring a view afresh (Off stops all work).
    void setView(SpectrumView view, double tunedFreq, double rateScale);
    SpectrumView view() const { return m_view; }
    // Follows the tuned frequency in the narrow view without starting afresh.
    void retune(double tunedFreq);
    void setAveraging(bool on);
    bool averaging() const { return m_averaging; }

    void process(const float* audio, std::size_t n);
    // True once 512 samples of the current view are at hand.
    bool ready() const;
    // The levels of a frame now, averaged when averaging is on.
    std::array<std::uint8_t, kBins> frame();

private:
    struct ViewChain;
    void rebuild(double outRate, double span);

    double m_sampleRate;
    SpectrumView m_view = SpectrumView::Off;
    modem::Mixer m_mixer;
    std::unique_ptr<ViewChain> m_chain;
    std::vector<std::complex<float>> m_mixed;
    std::vector<std::complex<float>> m_decimated;
    std::array<std::complex<float>, kBins> m_ring{};
    std::size_t m_ringPos = 0;
    std::size_t m_filled = 0;
    std::array<float, kBins> m_window{};
    std::array<double, kBins> m_average{};
    bool m_averaging = false;
    bool m_averageValid = false;
};

}  // namespace varda::board
