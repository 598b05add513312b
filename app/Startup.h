#pragma once
// The start-up sequence: start values, the port, the settings file, the paced start-up commands and
// the usable "M&ode" entries; the window is shown when it ends. The two waits of about a second (for
// the callsign upload and, with the wide view configured, the level upload) are driven by the 100 ms
// tick rather than by a loop: FormCreate runs up to the first wait and returns, and each tick runs
// onTick, which carries on once ten ticks have passed. Receive events and ticks run in between, in
// the same order of effects as a loop that dispatches messages while it waits.
// A settings file that is missing or holds a malformed number ends the sequence at that point with an
// error box; the window is shown all the same, with the state of the steps done so far, once the box
// is dismissed.
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/PortSelection.h"
#include "app/SettingsReader.h"
#include "display/Spectrum.h"
#include "ground/Context.h"

namespace varda {

class Startup {
public:
    Startup(Context& context, PortSelection& ports, Spectrum& spectrum)
        : m_ctx(context), m_ports(ports), m_spectrum(spectrum) {}

    void FormCreate();
    // Called by every Timer1 tick after the keep-alive step, until the sequence has finished.
    void onTick();
    bool finished() const { return m_finished; }

private:
    enum class Phase { NotStarted, AwaitingCallsign, AwaitingLevel, Finished };

    void initialise();
    // Each returns false when the settings file stopped the sequence.
    bool readPortToCallsign();
    bool readLevelToView();
    void selectWideView();
    void showModeEntries(bool withQpsk8);
    void fail(std::string_view text);
    void finish();

    Context& m_ctx;
    PortSelection& m_ports;
    Spectrum& m_spectrum;
    // The settings file between the reading steps; released when the sequence ends.
    std::optional<SettingsReader> m_settings;
    Phase m_phase = Phase::NotStarted;
    bool m_wideView = false;
    bool m_finished = false;
};

}  // namespace varda
