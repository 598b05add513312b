#pragma once
// Readouts over the spectrum, tuning by a click on a signal, and the tuning steps.
#include <cstdint>

#include "app/Context.h"
#include "display/Spectrum.h"

namespace varda {

class ClickToTune {
public:
    ClickToTune(Context& context, Spectrum& spectrum) : m_ctx(context), m_spectrum(spectrum) {}

    void drawlines();
    void getfreq(int x, int y);
    void setfreq(int x);
    void FTUNEClick(bool up);
    void N1Click();
    void N2Click();
    void FastUp1Click();
    void FastDown1Click();

private:
    Context& m_ctx;
    Spectrum& m_spectrum;
};

}  // namespace varda
