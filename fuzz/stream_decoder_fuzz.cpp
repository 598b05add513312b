// Feeds arbitrary bytes from the board through the whole receive path (decoder, text window, dial,
// status bar, poll replies, spectrum drawing), split into receive events at arbitrary points.
#include <cstddef>
#include <cstdint>

#include "app/Terminal.h"
#include "tests/support/TerminalRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace varda;
    test::TerminalRig rig;
    auto& terminal = rig.terminal;

    // The first byte chooses how the rest is cut into receive events (1..64 bytes each).
    if (size == 0) return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    for (std::size_t pos = 1; pos < size; pos += chunk) {
        const std::size_t n = pos + chunk <= size ? chunk : size - pos;
        terminal.CommPortDriver1ReceiveData(data + pos, static_cast<int>(n));
        if (pos % 7 == 0) terminal.Timer1Timer();
    }
    return 0;
}
