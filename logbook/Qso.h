#pragma once
// One contact as the logbook keeps it. Text fields are UTF-8 as the operator typed them; the ADIF
// writer makes them fit ADIF's ASCII fields. Times are whole seconds since 1970-01-01 00:00:00 UTC.
#include <cstdint>
#include <string>

namespace varda {

struct Qso {
    std::string call;           // the other station, upper case
    std::int64_t start = 0;     // TIME_ON
    std::int64_t end = 0;       // TIME_OFF
    std::int64_t frequencyHz = 0;  // 0: not known
    std::string band;           // ADIF band ("20m"); empty when not known
    std::string mode = "PSK";   // ADIF MODE
    std::string submode;        // ADIF SUBMODE, empty when the rate has none
    std::string rstSent = "599";
    std::string rstReceived = "599";
    std::string name;
    std::string qth;
    std::string comment;
    std::string myCall;         // STATION_CALLSIGN

    // What "worked before" and the duplicate rule compare as the mode: the submode where there is one
    // (PSK31 and PSK63 are different modes to the operator), else the mode.
    const std::string& modeKey() const { return submode.empty() ? mode : submode; }
};

}  // namespace varda
