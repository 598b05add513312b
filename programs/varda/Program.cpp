/*
 * Construction assigns the port its devices before wiring it to the form, then adds the snapshot
 * if asked for, the extras and the stall hook; start() later dispatches the form's start-up.
 */
#include "programs/varda/Program.h"

#include "app/Terminal.h"
#include "extras/Extras.h"
#include "port/PortAssignments.h"
#include "programs/varda/PortWiring.h"
#include "window/Snapshot.h"
#include "window/StallHook.h"

namespace varda {

Program::Program(const ProgramOptions& options, QSettings& settings) : m_form(m_port, m_pauser, m_files) {
    assignDevices(settings, options.ports, m_port);
    m_form.setSkipStartupMessages(options.noVersionBox);
    if (!options.snapshot.isEmpty()) m_snapshot = std::make_unique<Snapshot>(m_form, m_form, options.snapshot);
    connectPort(m_port, m_form, settings);
    m_extras = std::make_unique<Extras>(m_form, settings, options.logFolder);
    installStallHook(m_form);
}

// Defined here because deleting the unique_ptr members needs Snapshot and Extras as complete
// types.
Program::~Program() = default;

void Program::start() {
    m_form.dispatch([this] { m_form.terminal().FormCreate(); });
}

}  // namespace varda
