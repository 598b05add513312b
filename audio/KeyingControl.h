#pragma once
// When the transmitter is keyed. The board says when a transmission starts and when its last sample
// has been handed over; the audio it hands over is heard only after the lead (the sound-card port
// delays it by that much) and the playback buffer. So the transmitter is keyed when that buffer has
// played out, `lead` before the first transmit sample is heard, and released `tail` after the last
// one has been heard.
//
// It also stands guard: a transmission that runs past the time limit is cut (the transmitter is
// released and the audio muted until the board ends the over), the keying is checked again every
// second (rigctld's state is read back and set again), and release() unkeys at once on every way out.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/PttLine.h"
#include "board/PushToTalk.h"

namespace varda::audio {

struct KeyingTiming {
    long long leadMicros = 50'000;
    long long tailMicros = 50'000;
    long long limitMicros = 600'000'000;  // 10 minutes
    long long checkMicros = 1'000'000;
    // How far apart poll() may come (the board's loop runs when the capture stream hands over a
    // piece of audio): the key goes on up to this much early, never late, so the lead is never cut
    // short by the wait for the next poll.
    long long pollMicros = 0;
};

struct KeyingHooks {
    std::function<long long()> now;                  // microseconds, monotonic
    std::function<long long()> playbackDelayMicros;  // until audio handed over now is heard, lead excluded
    std::function<void(bool)> muteTransmit;          // the time limit cut the over (true) or it ended (false)
    std::function<void(const std::string&)> log;
};

class KeyingControl : public board::PushToTalk {
public:
    KeyingControl(std::unique_ptr<PttLine> line, const KeyingTiming& timing, KeyingHooks hooks);
    ~KeyingControl() override;

    void setKeyed(bool keyed) override;
    // Carries out what is due: the key, the unkey, the time limit, the check. Called every block.
    void poll();
    // Unkeys now, whatever is pending (every way out of the program goes through here).
    void release();
    // Ends the running over from outside the board (the time limit, the terminal gone): the
    // transmitter is released and the audio muted until the board itself ends the over.
    void cut(const std::string& why);

    bool keyed() const { return m_keyed; }
    bool overCut() const { return m_overCut; }
    // Set when keying failed; the program treats it as it treats a lost audio device.
    const std::string& fault() const { return m_fault; }
    const PttLine& line() const { return *m_line; }

private:
    void apply(bool keyed);

    std::unique_ptr<PttLine> m_line;
    KeyingTiming m_timing;
    KeyingHooks m_hooks;
    bool m_wanted = false;  // the board's view: an over is running
    bool m_keyed = false;   // the transmitter's state as last set
    bool m_overCut = false;
    long long m_keyAt = -1;    // when the pending key goes on, -1: none
    long long m_unkeyAt = -1;  // when the pending unkey goes on, -1: none
    long long m_keyedSince = 0;
    long long m_nextCheck = 0;
    std::string m_fault;
};

}  // namespace varda::audio
