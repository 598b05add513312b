/*
 * Runs a liquid-dsp plan that is created once and reused by each run().
 */
#include "modem/Fft.h"

#include <liquid/liquid.h>

namespace varda::modem {

struct Fft::Plan {
    fftplan plan = nullptr;
};

Fft::Fft(std::size_t length) : m_in(length), m_out(length), m_plan(std::make_unique<Plan>()) {
    // The plan keeps these pointers, so neither vector may be reallocated afterwards.
    m_plan->plan = fft_create_plan(static_cast<unsigned int>(length), m_in.data(), m_out.data(), LIQUID_FFT_FORWARD, 0);
}

Fft::~Fft() { fft_destroy_plan(m_plan->plan); }

void Fft::run() { fft_execute(m_plan->plan); }

}  // namespace varda::modem
