#pragma once
// Reading ADI text: our own log at start-up and files of other programs to import.
//
// Grammar: an optional header (text up to <EOH>, only when the text does not begin with '<'), then
// fields <NAME:LENGTH[:TYPE]>DATA, records ending in <EOR>. Names are case-blind; DATA is LENGTH
// characters (UTF-8 sequences count one each, as ADIF counts characters, a stray byte one); anything
// between fields is ignored. A record is understood when it has a callsign, a valid start date and
// time, a mode and a band or frequency that names one, the codes in letters and digits (and '/' in
// calls, '-' in modes, '.' in bands); the others are counted, not kept.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logbook/Qso.h"

namespace varda {

struct AdifRead {
    std::vector<Qso> qsos;
    // Where each kept record stands in the text, [first, second): from the end of the header or of
    // the record before it to the end of its <EOR>. Deleting one record cuts exactly its span, so the
    // rest of the file (records not understood, fields we do not know) stays as it was.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t rejected = 0;  // records not understood
};

AdifRead readAdif(std::string_view text);

}  // namespace varda
