#pragma once
// Moves a frequency of the audio to zero: liquid-dsp's oscillator (the precise kind, sine and cosine
// computed for each sample), owned. Retuning keeps the phase, so a frequency the AFC moves stays
// continuous.
#include <complex>
#include <cstddef>
#include <memory>

#include "modem/SampleRate.h"

struct nco_crcf_s;

namespace varda::modem {

class Mixer {
public:
    explicit Mixer(double sampleRate = kSampleRate);
    ~Mixer();
    Mixer(Mixer&&) noexcept;
    Mixer& operator=(Mixer&&) noexcept;

    void setFrequency(double hz);
    double frequency() const { return m_frequency; }

    // Turns n samples down by the oscillator, in place; the oscillator steps on by n samples.
    void down(std::complex<float>* x, std::size_t n);

private:
    struct Deleter {
        void operator()(nco_crcf_s* q) const;
    };
    std::unique_ptr<nco_crcf_s, Deleter> m_nco;
    double m_sampleRate;
    double m_frequency = 0.0;
};

}  // namespace varda::modem
