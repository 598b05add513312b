#pragma once
// The texts of the input/output errors shown in an error box when a file the terminal reads is
// missing or holds a malformed number. The action that hit the error ends there; the program runs on.
#include <string_view>

namespace varda {

inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kInvalidNumericInput = "Invalid numeric input";

}  // namespace varda
