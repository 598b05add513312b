// Any bytes as a coefficient file: the reader must agree, value for value and bit for bit, with a
// plain line-by-line reading that checks the number syntax by hand and converts with strtof.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/TextLines.h"
#include "link/CoefficientFile.h"
#include "protocol/LineProtocol.h"

namespace {

using varda::fuzz::TextLines;

void check(bool condition) {
    if (!condition) std::abort();
}

std::size_t digitsFrom(std::string_view t, std::size_t& i) {
    const std::size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i - start;
}

// [+|-] digits [. digits] or [+|-] . digits, then an optional exponent with at least one digit.
bool wellFormed(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t mantissa = digitsFrom(t, i);
    if (i < t.size() && t[i] == '.') mantissa += digitsFrom(t, ++i);
    if (mantissa == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digitsFrom(t, i) == 0) return false;
    }
    return i == t.size();
}

// strtof rounds to the nearest single as the reader must; beyond the largest it gives an infinity,
// which the reader refuses.
std::optional<float> referenceValue(const std::string& token) {
    if (!wellFormed(token)) return std::nullopt;
    const float value = std::strtof(token.c_str(), nullptr);
    if (std::isinf(value)) return std::nullopt;
    return value;
}

varda::CoefficientFile referenceFile(std::string_view bytes) {
    varda::CoefficientFile file;
    TextLines lines(bytes);
    while (!lines.atEnd()) {
        float value = 0.0F;  // blanks and line ends alone still give a value
        if (lines.skipBlanks()) {
            const std::optional<float> parsed = referenceValue(lines.token(varda::kMaxNumberLength));
            if (!parsed) return {{}, std::string(varda::kInvalidNumericInput)};
            value = *parsed;
        }
        lines.restOfLine();
        file.values.push_back(value);
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const varda::CoefficientFile file = varda::parseCoefficientFile(std::vector<std::uint8_t>(data, data + size));
    const varda::CoefficientFile expected = referenceFile(std::string_view(reinterpret_cast<const char*>(data), size));
    check(file.error == expected.error);
    check(file.values.size() == expected.values.size());
    for (std::size_t i = 0; i < file.values.size(); ++i) {
        check(std::bit_cast<std::uint32_t>(file.values[i]) == std::bit_cast<std::uint32_t>(expected.values[i]));
        check((varda::protocol::coefficientBytes(file.values[i])[0] & 0x80) == (std::signbit(file.values[i]) ? 0x80 : 0));
    }
    return 0;
}
