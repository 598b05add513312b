// Any bytes as the settings file of a terminal starting up, with the board polling for commands
// meanwhile: whatever the file holds, the start-up ends with the window shown and at most one error
// box once both waits are over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/SettingsReader.h"
#include "app/Terminal.h"
#include "ground/LineNames.h"
#include "tests/support/TerminalRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace varda;
    test::CoordinateRig rig(false);
    rig.files.files[std::string(kSettingsFileName)] = std::vector<std::uint8_t>(data, data + size);

    rig.terminal.FormCreate();
    // Two waits of ten ticks each, with a command poll after every tick.
    const std::uint8_t poll[] = {kEscape, kCommandPoll};
    for (int tick = 0; tick < 25; ++tick) {
        rig.terminal.Timer1Timer();
        rig.terminal.CommPortDriver1ReceiveData(poll, 2);
    }
    if (rig.form.windowShown != 1 || rig.form.errors.size() > 1) std::abort();
    return 0;
}
