#pragma once
// Upper case as the terminal applies it to callsigns: the letters a to z only; every other byte,
// Windows-1252 letters included, passes unchanged.
#include <string>
#include <string_view>

namespace varda {

inline std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace varda
