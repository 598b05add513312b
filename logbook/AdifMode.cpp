/*
 * One table of three rates serves both directions: adifMode turns a rate into the submode to log,
 * and normaliseMode moves such a name out of the mode field to its place under PSK.
 */
#include "logbook/AdifMode.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "ground/LineNames.h"
#include "ground/UpperCase.h"

namespace varda {

namespace {

struct Submode {
    double rateScale;
    std::string_view bpsk;
    std::string_view qpsk;
};

constexpr std::array<Submode, 3> kSubmodes{{{1.0, "PSK31", "QPSK31"}, {2.0, "PSK63", "QPSK63"}, {4.0, "PSK125", "QPSK125"}}};

}  // namespace

AdifMode adifMode(bool qpsk, double rateScale) {
    for (const Submode& s : kSubmodes) {
        // Comparing doubles exactly works because 1, 2 and 4 have no rounding error; any other
        // scale, say 0.5, falls through to the note.
        if (s.rateScale == rateScale) return {"PSK", std::string(qpsk ? s.qpsk : s.bpsk), {}};
    }
    char note[48];
    std::snprintf(note, sizeof note, "%s %g baud", qpsk ? "QPSK" : "BPSK", kBaseBaud * rateScale);
    return {"PSK", {}, note};
}

void normaliseMode(std::string& mode, std::string& submode) {
    mode = upperCase(mode);
    submode = upperCase(submode);
    // A record already in this form keeps the submode it came with, even an empty one.
    if (mode == "PSK") return;
    for (const Submode& s : kSubmodes) {
        if (mode == s.bpsk || mode == s.qpsk) {
            submode = mode;
            mode = "PSK";
            return;
        }
    }
}

}  // namespace varda
