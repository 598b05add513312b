#pragma once
// A whole terminal on the fakes, for tests, benchmarks and fuzz targets that drive it from the line.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "app/Terminal.h"
#include "display/Spectrum.h"
#include "display/TuningDial.h"
#include "tests/support/CoordinateCanvas.h"
#include "tests/support/Fakes.h"

namespace varda::test {

template <class FormType>
struct BasicTerminalRig {
    LineLog log;
    FormType form;
    FakeSerial serial{log};
    FakePauser pauser{log};
    FakeFiles files;
    Terminal terminal{form, serial, pauser, files};

    // `running`: in the state a completed start-up leaves; otherwise as at program start.
    explicit BasicTerminalRig(bool running = true) {
        if (running) terminal.state() = runningState();
    }
    TerminalState& state() { return terminal.state(); }
    // One receive event.
    void receive(const std::vector<std::uint8_t>& bytes) {
        terminal.CommPortDriver1ReceiveData(bytes.data(), static_cast<int>(bytes.size()));
    }
};

// The rig of the tests and benchmarks: the images are pixel grids.
using TerminalRig = BasicTerminalRig<FakeForm>;

// A FakeForm whose images check coordinates instead of painting.
class CoordinateForm final : public FakeForm {
public:
    Canvas& canvas(Ctl ctl) override {
        if (ctl == Ctl::Spektrum) return spektrumCheck;
        if (ctl == Ctl::Tuning) return tuningCheck;
        throw std::invalid_argument("no canvas on this control");
    }

    CoordinateCanvas spektrumCheck{Spectrum::kImageWidth, Spectrum::kImageHeight};
    CoordinateCanvas tuningCheck{TuningDial::kSize, TuningDial::kSize};
};

// The rig of the fuzz targets. Nothing is painted, so building one costs about as much as the
// controls of its form: a target builds it afresh for every input (in the same storage), and no state
// leaks from one input to the next.
using CoordinateRig = BasicTerminalRig<CoordinateForm>;

}  // namespace varda::test
