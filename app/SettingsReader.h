#pragma once
// A cursor over the settings file "Varda.ini", read once at start-up line by line:
//   1 COM port number          number
//   2 own callsign             the whole line, as text
//   3 audio output level (mV)  number
//   4 spectral level (dB)      number
//   5 start in the wide view   number, 1 = yes
//   6 marker (optional)        its first character enables the "QPSK8" entry
// Lines after the sixth are ignored. A number skips blanks, control characters and blank lines in
// front of it, must be a whole number, and anything after it on its line is a comment. A file that
// ends early is no error: missing numbers read as 0, a missing callsign as empty text, and there is no
// marker. Line ends and the end of the file follow the text-file rules of ground/TextFile.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ground/TextFile.h"

namespace varda {

inline constexpr std::string_view kSettingsFileName = "Varda.ini";

// The first character of line 6 that makes the hidden "QPSK8" entry of the "M&ode" menu visible: an
// asterisk (42). Nothing else on that line matters; a blank in front of it does not match, and '#'
// and ';' were avoided so that a comment on line 6 never enables the entry by accident.
inline constexpr std::uint8_t kSettingsMarker = '*';

class SettingsReader {
public:
    explicit SettingsReader(std::vector<std::uint8_t> bytes) : m_file(std::move(bytes)) {}

    // Reads a whole number (optional sign, decimal digits, at most 32 characters, within 32 bits) and
    // skips the rest of its line. At the end of the file the number is 0. Nothing when the characters
    // are not a whole number: that is the "Invalid numeric input" error, and the position is then
    // after the bad characters.
    std::optional<std::int32_t> readNumber();
    // Takes the rest of the current line as it stands (no trimming) and skips its line end.
    std::string readText();
    bool atEnd() const { return m_file.eof(); }
    // Compares the next character with the marker and skips the rest of its line; false at the end.
    bool readMarker();

private:
    TextFile m_file;
};

}  // namespace varda
