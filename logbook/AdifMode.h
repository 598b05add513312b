#pragma once
// The board's modes in ADIF's mode enumeration. ADIF knows PSK31, PSK63 and PSK125 and their QPSK
// twins as submodes of PSK; the board's other symbol rates (15.6, 23.4, 44.7 baud) have no submode, so
// they log MODE PSK and name the rate in the comment.
#include <string>

namespace varda {

struct AdifMode {
    std::string mode;
    std::string submode;   // empty when ADIF has none for the rate
    std::string rateNote;  // for the comment when there is no submode: "BPSK 15.625 baud"
};

// `rateScale` as the terminal holds it (the symbol rate over 31.25 baud).
AdifMode adifMode(bool qpsk, double rateScale);

// The mode and submode of an ADIF record, put the way we write them: the modes ADIF keeps only for
// old files (MODE PSK31, QPSK63, ...) become MODE PSK with that submode; upper case.
void normaliseMode(std::string& mode, std::string& submode);

}  // namespace varda
