#pragma once
// What the extras beside the window (the waterfall, the received-text log) are told as the terminal
// works. They watch; nothing they do changes the terminal, and a watcher that does nothing costs one
// call per event.
#include <cstdint>

namespace varda {

// What one received text byte did to the received text window.
struct TextChange {
    enum Kind : std::uint8_t { None, Append, Backspace, NewLine } kind = None;
    std::uint8_t byte = 0;  // the character appended, as the window shows it (after the reflection)
};

class TerminalWatcher {
public:
    virtual ~TerminalWatcher() = default;
    // Inside the receive event, after the window has shown the change.
    virtual void textShown(TextChange change) { (void)change; }
    // After a status frame has updated onAir, tunedFreq and roundedTunedFreq; `flags` is its flags byte.
    virtual void statusApplied(std::uint8_t flags) { (void)flags; }
    // A command that tunes (set-frequency or a step) has gone to the board.
    virtual void tuningSent() {}
    // A spectrum frame is complete and about to be drawn: the write bank holds its levels as received.
    virtual void spectrumFrame() {}
};

}  // namespace varda
