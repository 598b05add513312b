// libFuzzer target over the coefficient-file reader: any bytes read as a file, and the first line's
// leading bytes as a single token. The reader must never crash or hang, a read file never holds an
// infinity or a NaN, and the number syntax agrees with an independent regular expression.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "link/CoefficientFile.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// The coefficient-file number syntax, written differently from the reader: sign, mantissa with at least one digit
// and an optional point, optional exponent with at least one digit.
const std::regex kNumber(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const varda::CoefficientFile file = varda::parseCoefficientFile(bytes);
    if (file.ok()) {
        // At most one value per line, plus the one from what follows the last line end.
        std::size_t lineEnds = 0;
        for (std::uint8_t b : bytes) lineEnds += (b == 10 || b == 13) ? 1 : 0;
        check(file.values.size() <= lineEnds + 1);
        for (float v : file.values) check(std::isfinite(v));
    } else {
        check(file.error == varda::kInvalidNumericInput);
        check(file.values.empty());
    }

    // One token: the bytes up to the first of code 32 or less, at most 64 of them.
    std::string token;
    for (std::uint8_t b : bytes) {
        if (b <= 32 || token.size() == varda::kMaxNumberLength) break;
        token.push_back(static_cast<char>(b));
    }
    const std::optional<float> value = varda::parseCoefficient(token);
    const bool syntax = std::regex_match(token, kNumber);
    if (value) {
        check(syntax);
        check(std::isfinite(*value));
        const auto b = varda::singleBytes(*value);
        check(((b[0] & 0x80) != 0) == std::signbit(*value));
    } else if (syntax) {
        // A well-formed number is refused only when it lies beyond the largest single.
        const double d = std::strtod(token.c_str(), nullptr);
        check(std::fabs(d) >= static_cast<double>(FLT_MAX));
    }
    return 0;
}
