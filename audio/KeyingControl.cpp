/*
 * Turns the start and end of an over into timed switching of a PttLine. setKeyed() only records a
 * due time in m_keyAt or m_unkeyAt; poll() compares these with the clock and does the switching
 * through apply(), so it has to be called regularly. cut() and release() drop both due times and
 * unkey at once.
 */
#include "audio/KeyingControl.h"

#include <algorithm>

namespace varda::audio {

// The now and playbackDelayMicros hooks must be set, as they are called unchecked; muteTransmit
// and log may be empty.
KeyingControl::KeyingControl(std::unique_ptr<PttLine> line, const KeyingTiming& timing, KeyingHooks hooks)
    : m_line(std::move(line)), m_timing(timing), m_hooks(std::move(hooks)) {
    m_nextCheck = m_hooks.now() + m_timing.checkMicros;
}

KeyingControl::~KeyingControl() { release(); }

void KeyingControl::apply(bool keyed) {
    std::string error;
    if (!m_line->set(keyed, error)) {
        m_fault = error;
        if (m_hooks.log) m_hooks.log("PTT: " + error);
    }
    if (keyed && !m_keyed) m_keyedSince = m_hooks.now();
    // The state is taken over even when the line reported an error, so a key that may have worked
    // is still unkeyed later.
    m_keyed = keyed;
    if (m_hooks.log) m_hooks.log(keyed ? "PTT on" : "PTT off");
}

void KeyingControl::setKeyed(bool keyed) {
    if (keyed == m_wanted) return;
    m_wanted = keyed;
    const long long now = m_hooks.now();
    const long long playback = std::max(0LL, m_hooks.playbackDelayMicros());
    if (keyed) {
        m_overCut = false;
        if (m_hooks.muteTransmit) m_hooks.muteTransmit(false);
        if (m_unkeyAt >= 0) {
            // The next over starts before the last one's tail ran out: the transmitter stays on.
            m_unkeyAt = -1;
            if (m_keyed) return;
        }
        m_keyAt = now + playback - m_timing.pollMicros;
    } else {
        m_keyAt = -1;
        // With 100 ms of playback delay and the default lead and tail, the unkey falls due 200 ms
        // from now.
        m_unkeyAt = now + playback + m_timing.leadMicros + m_timing.tailMicros;
    }
    poll();
}

void KeyingControl::poll() {
    const long long now = m_hooks.now();
    if (m_keyAt >= 0 && now >= m_keyAt) {
        m_keyAt = -1;
        if (!m_keyed && !m_overCut) apply(true);
    }
    if (m_unkeyAt >= 0 && now >= m_unkeyAt) {
        m_unkeyAt = -1;
        if (m_keyed) apply(false);
    }
    if (m_keyed && now - m_keyedSince >= m_timing.limitMicros)
        cut("transmit time limit of " + std::to_string(m_timing.limitMicros / 1'000'000) + " s reached");
    if (now >= m_nextCheck) {
        m_nextCheck = now + m_timing.checkMicros;
        std::string error;
        if (!m_line->check(m_keyed, error)) {
            if (m_hooks.log) m_hooks.log("PTT check: " + error);
            // Keyed and not sure of it: the over cannot go on safely.
            if (m_keyed) m_fault = error;
        }
    }
}

void KeyingControl::cut(const std::string& why) {
    // m_wanted stays true, so repeated setKeyed(true) calls change nothing; only a new over, after
    // setKeyed(false), clears m_overCut and the mute.
    if (!m_wanted || m_overCut) return;
    m_overCut = true;
    m_keyAt = -1;
    m_unkeyAt = -1;
    if (m_hooks.muteTransmit) m_hooks.muteTransmit(true);
    if (m_hooks.log) m_hooks.log(why + ": transmitter released, audio muted until the over ends");
    if (m_keyed) apply(false);
}

void KeyingControl::release() {
    m_keyAt = -1;
    m_unkeyAt = -1;
    m_wanted = false;
    if (m_keyed) apply(false);
}

}  // namespace varda::audio
