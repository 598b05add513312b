#pragma once
// A whole terminal on the fakes, for tests, benchmarks and fuzz targets that drive it from the line.
#include <cstdint>
#include <vector>

#include "app/Terminal.h"
#include "tests/support/Fakes.h"

namespace varda::test {

struct TerminalRig {
    LineLog log;
    FakeForm form;
    FakeSerial serial{log};
    FakePauser pauser{log};
    FakeFiles files;
    Terminal terminal{form, serial, pauser, files};

    // `running`: in the state a completed start-up leaves; otherwise as at program start.
    explicit TerminalRig(bool running = true) {
        if (running) terminal.state() = runningState();
    }
    TerminalState& state() { return terminal.state(); }
    // One receive event.
    void receive(const std::vector<std::uint8_t>& bytes) {
        terminal.CommPortDriver1ReceiveData(bytes.data(), static_cast<int>(bytes.size()));
    }
};

}  // namespace varda::test
