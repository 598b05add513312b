#pragma once
// A forward FFT of one length over buffers of its own, liquid-dsp's plan behind it (kept out of
// the header).
#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace varda::modem {

class Fft {
public:
    explicit Fft(std::size_t length);
    ~Fft();
    Fft(const Fft&) = delete;
    Fft& operator=(const Fft&) = delete;

    std::size_t size() const { return m_in.size(); }
    // Fill in(), run(), read out().
    std::vector<std::complex<float>>& in() { return m_in; }
    const std::vector<std::complex<float>>& out() const { return m_out; }
    void run();

private:
    struct Plan;
    std::vector<std::complex<float>> m_in;
    std::vector<std::complex<float>> m_out;
    std::unique_ptr<Plan> m_plan;
};

}  // namespace varda::modem
