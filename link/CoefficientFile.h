#pragma once
// The filter-coefficient files ("dez16.inc" ...): one decimal real number per line, read as the run
// time reads them (ground/TextFile.h: the end of the file, the line ends) and converted to IEEE 754
// singles for the board. The whole file is read and checked before anything is sent, so a bad file
// never leaves the board with half a table.
//
// File syntax:
//   - A value is read by skipping every character of code 32 or less (blanks, control codes, line
//     ends), then taking the following characters up to the next one of code 32 or less, at most 64 of
//     them. The rest of the line, with its line end, is skipped: only the first number of a line counts,
//     and empty lines between numbers are skipped.
//   - While the file is not at its end another value is read. So anything after the line end of the
//     last number (an empty line, blanks) gives one more value; when only blanks and line ends are
//     left, that value is 0.0.
//   - Number: [+|-] mantissa [(E|e) [+|-] digits], where the mantissa is digits with an optional
//     decimal point and at least one digit on either side of it ("5", "5.", ".5", "0.25").
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ground/FileSource.h"
#include "ground/TextFile.h"

namespace varda {

// The most characters of one number the reader takes.
inline constexpr std::size_t kMaxNumberLength = 64;

// The values of a file, or why it cannot be sent.
struct CoefficientFile {
    std::vector<float> values;
    std::string error;  // empty when the whole file was read

    bool ok() const { return error.empty(); }
};

// One number token (no blanks), converted to the nearest single. Nothing when the token breaks the
// syntax, or when its value lies beyond the largest single: an infinity sent to the board's filter
// would corrupt it as surely as a half table. A value below the smallest single becomes a zero of the
// same sign, as rounding to nearest makes it.
std::optional<float> parseCoefficient(std::string_view token);

// Reads the values of a file's contents.
CoefficientFile parseCoefficientFile(std::vector<std::uint8_t> bytes);

// Reads the file by its bare name; "File not found" when it cannot be opened.
CoefficientFile readCoefficientFile(FileSource& files, const std::string& name);

}  // namespace varda
