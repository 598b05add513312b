#pragma once
// The contact the "Log QSO" dialog opens with, from what the terminal knows at that moment.
#include <array>
#include <cstdint>
#include <string>

#include "logbook/ContactWatcher.h"
#include "logbook/Qso.h"

namespace varda {

// The radio as the logbook sees it: the dial frequency (from rigctld or typed in) and the sideband.
struct RadioTuning {
    std::int64_t dialHz = 0;  // 0: not known
    bool usb = true;
};

// The frequency of the signal: the dial plus (USB) or minus (LSB) the audio frequency the board is
// tuned to; 0 when the dial is not known.
std::int64_t signalFrequency(const RadioTuning& radio, std::int32_t audioHz);

struct DraftInputs {
    std::array<std::string, 5> groupCalls;  // call1..call5 as the window shows them
    std::string lastTakenCall;              // the last callsign double-clicked in the text
    std::string myCall;
    bool qpsk = false;
    double rateScale = 1.0;
    std::int32_t audioHz = 0;
    RadioTuning radio;
    std::int64_t now = 0;
};

// Call: the first filled group field, else the last taken call. Start: when the watcher saw the
// contact begin, else now. Mode, submode and a rate note in the comment from the board's mode;
// frequency and band from the radio.
Qso draftQso(const DraftInputs& in, const ContactWatcher& watcher);

}  // namespace varda
