/*
 * Shifts blocks of samples down in frequency with a liquid-dsp oscillator owned by the object.
 */
#include "modem/Mixer.h"

#include <liquid/liquid.h>

#include <numbers>

namespace varda::modem {

void Mixer::Deleter::operator()(nco_crcf_s* q) const { nco_crcf_destroy(q); }

Mixer::Mixer(double sampleRate) : m_nco(nco_crcf_create(LIQUID_VCO)), m_sampleRate(sampleRate) {}

Mixer::~Mixer() = default;
Mixer::Mixer(Mixer&&) noexcept = default;
Mixer& Mixer::operator=(Mixer&&) noexcept = default;

void Mixer::setFrequency(double hz) {
    m_frequency = hz;
    // In radians per sample: 1000 Hz at 8000 samples per second gives about 0.785. The phase is
    // left alone, so retuning causes no jump.
    nco_crcf_set_frequency(m_nco.get(), static_cast<float>(2.0 * std::numbers::pi * hz / m_sampleRate));
}

void Mixer::down(std::complex<float>* x, std::size_t n) {
    nco_crcf_mix_block_down(m_nco.get(), x, x, static_cast<unsigned>(n));
}

}  // namespace varda::modem
