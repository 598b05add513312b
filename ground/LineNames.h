#pragma once
// The line protocol in the terminal's words. The core speaks the line's codes, frame types and
// encodings as its own and names them unqualified; what the terminal calls each symbol rate (its
// caption in the "M&ode" menu, the coefficient file it uploads with the code) is the terminal's, not
// the line's, and is written here.
#include <array>
#include <cstdint>
#include <string_view>

#include "protocol/CommandCodes.h"
#include "protocol/LineProtocol.h"

namespace varda {

using namespace protocol;

struct RateNames {
    CommandCode code;
    std::string_view modeName;
    std::string_view coefficientFile;
};

// In menu order, as kSymbolRates.
inline constexpr std::array<RateNames, kSymbolRates.size()> kRateNames{{
    {cmdRate16, "Varda16", "dez16.inc"},
    {cmdRate21, "Varda21", "dez16.inc"},
    {cmdRate31, "PSK31", "dez31.inc"},
    {cmdRate42, "Varda42", "dez31.inc"},
    {cmdRate62, "Varda62", "dez62.inc"},
    {cmdRate124, "Varda124", "dez124.inc"},
}};

// The entry of a rate code, or null.
constexpr const RateNames* findRateNames(std::uint8_t code) {
    for (const RateNames& names : kRateNames) {
        if (names.code == code) return &names;
    }
    return nullptr;
}

// Every rate has its names, and rates that share a receive filter share its file.
static_assert([] {
    for (std::size_t i = 0; i < kSymbolRates.size(); ++i) {
        if (kRateNames[i].code != kSymbolRates[i].code) return false;
        if (kRateNames[i].coefficientFile != findRateNames(kSymbolRates[i].filterOf)->coefficientFile) return false;
    }
    return true;
}());

}  // namespace varda
