#pragma once
// The start-up sequence: start values, port, settings file, paced start-up commands, the
// usable mode entries; the waits are driven by the 100 ms tick.
#include <cstdint>

#include "app/Context.h"
#include "app/PortSelection.h"
#include "display/Spectrum.h"

namespace varda {

class Startup {
public:
    Startup(Context& context, PortSelection& ports, Spectrum& spectrum)
        : m_ctx(context), m_ports(ports), m_spectrum(spectrum) {}

    void FormCreate();
    void onTick();
    bool finished() const { return m_finished; }

private:
    Context& m_ctx;
    PortSelection& m_ports;
    Spectrum& m_spectrum;
    bool m_finished = false;
};

}  // namespace varda
