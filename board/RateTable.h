#pragma once
// The symbol rates as the board takes them: the line protocol's table (code, factor on kBaseBaud,
// coefficient file), and how many taps the board expects in a file. The tap count is that of the files
// tools/make_coefficients.py writes; an upload of another length is logged and the board keeps its own
// receive filter.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "protocol/LineProtocol.h"

namespace varda::board {

// The receive filter runs at 16 samples per symbol at every rate; a file spans four symbols and
// the closing tap of a symmetric filter.
inline constexpr std::size_t kTapsPerFile = 16 * 4 + 1;

constexpr std::optional<protocol::SymbolRate> findRate(std::uint8_t code) { return protocol::findSymbolRate(code); }

}  // namespace varda::board
