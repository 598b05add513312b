// Any bytes as the settings file: the reader must stay inside them, and the start-up they drive must
// end with the window shown (with or without an error box) within the two waits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/SettingsReader.h"
#include "app/Terminal.h"
#include "tests/core/support/TerminalRig.h"

namespace {

void readLikeTheStartup(const std::uint8_t* data, std::size_t size) {
    varda::SettingsReader settings(std::vector<std::uint8_t>(data, data + size));
    if (!settings.readNumber()) return;
    const std::string call = settings.readText();
    if (call.size() > size) std::abort();
    for (int line = 3; line <= 5; ++line) {
        if (!settings.readNumber()) return;
    }
    if (!settings.atEnd()) settings.readMarker();
}

void startWith(const std::uint8_t* data, std::size_t size) {
    using namespace varda;
    test::TerminalRig rig(false);
    rig.files.files["Varda.ini"] = std::vector<std::uint8_t>(data, data + size);
    Terminal& terminal = rig.terminal;
    const test::FakeForm& form = rig.form;
    terminal.FormCreate();
    // Two waits of ten ticks each, with the board polling for commands in between.
    const std::uint8_t poll[] = {0, 2};
    for (int tick = 0; tick < 25; ++tick) {
        terminal.Timer1Timer();
        terminal.CommPortDriver1ReceiveData(poll, 2);
    }
    // Whatever the file holds, the window is up once both waits are over, with at most one error box.
    if (form.windowShown != 1 || form.errors.size() > 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readLikeTheStartup(data, size);
    startWith(data, size);
    return 0;
}
