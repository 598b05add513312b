#pragma once
// A complex FIR filter with real taps: the one filter loop of the modem and the spectrum. Taps are
// designed with liquid-dsp where they are used; the loop itself is ours, because the packaged
// liquid-dsp computes the complex-by-real dot product in plain scalar code, which made the receive
// chain about twice as slow as this loop (which the compiler vectorises), see bench_modem_chain.
#include <complex>
#include <cstddef>
#include <vector>

namespace varda::modem {

class FirFilter {
public:
    FirFilter() : FirFilter(std::vector<float>{1.0f}) {}
    explicit FirFilter(const std::vector<float>& taps) { setTaps(taps); }

    // New taps (the history is cleared). The filter convolves: taps[0] weighs the newest sample.
    void setTaps(const std::vector<float>& taps);
    void reset();

    // Shifts a sample into the history without computing an output.
    void push(std::complex<float> x) {
        m_history[m_write] = x;
        m_history[m_write + m_reversed.size()] = x;
        if (++m_write == m_reversed.size()) m_write = 0;
    }
    // The output for the history as it stands.
    std::complex<float> output() const {
        // Four partial sums each for the real and imaginary parts: the compiler keeps them in one
        // vector register each, where a single running sum would be a chain of dependent adds.
        const std::complex<float>* window = m_history.data() + m_write;
        const float* taps = m_reversed.data();
        const std::size_t n = m_reversed.size();
        float re[4] = {}, im[4] = {};
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            for (std::size_t k = 0; k < 4; ++k) {
                re[k] += taps[i + k] * window[i + k].real();
                im[k] += taps[i + k] * window[i + k].imag();
            }
        }
        for (; i < n; ++i) {
            re[0] += taps[i] * window[i].real();
            im[0] += taps[i] * window[i].imag();
        }
        return {(re[0] + re[1]) + (re[2] + re[3]), (im[0] + im[1]) + (im[2] + im[3])};
    }
    // push() and output().
    std::complex<float> filter(std::complex<float> x) {
        push(x);
        return output();
    }
    // Shifts n samples in and returns the output after the last one: with a block the length of the
    // decimation, one output per block.
    std::complex<float> decimate(const std::complex<float>* x, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) push(x[i]);
        return output();
    }

    std::size_t length() const { return m_reversed.size(); }

    // Windowed-sinc low-pass taps (liquid-dsp's Kaiser design) of unit gain at 0 Hz; `cutoff` in
    // cycles per sample, `stopBandDb` the attenuation the window is chosen for.
    static std::vector<float> lowPass(std::size_t length, double cutoff, double stopBandDb);

private:
    std::vector<float> m_reversed;                 // taps, oldest sample's weight first
    std::vector<std::complex<float>> m_history;  // twice the taps, so each window is contiguous
    std::size_t m_write = 0;
};

}  // namespace varda::modem
