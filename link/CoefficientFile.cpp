#include "link/CoefficientFile.h"

#include <bit>
#include <charconv>
#include <system_error>

#include "ground/TextFile.h"

namespace varda {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The syntax check of the run time's real-number reader. On success, `order` is the decimal order of
// magnitude of the first nonzero mantissa digit plus the exponent (saturated), which tells an overflow
// from an underflow when the conversion runs out of range; `zero` says every mantissa digit is 0.
struct Scan {
    bool valid = false;
    bool zero = true;
    long long order = 0;
};

Scan scanNumber(std::string_view t) {
    Scan scan;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;

    long long intDigits = 0, fractionDigits = 0;
    bool point = false;
    long long firstNonzeroInt = 0;       // 1-based place among the integer digits, 0 = none there
    long long firstNonzeroFraction = 0;  // 1-based place among the fraction digits, 0 = none there
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!isDigit(c)) break;
        long long& count = point ? fractionDigits : intDigits;
        ++count;
        if (c != '0' && scan.zero) {
            scan.zero = false;
            (point ? firstNonzeroFraction : firstNonzeroInt) = count;
        }
    }
    if (intDigits + fractionDigits == 0) return scan;  // no mantissa digit: "", "+", ".", "-.E5"

    long long exponent = 0;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
        const std::size_t digitsStart = i;
        for (; i < t.size() && isDigit(t[i]); ++i) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (t[i] - '0');
        }
        if (i == digitsStart) return scan;  // "1E", "1e+"
        if (negative) exponent = -exponent;
    }
    if (i != t.size()) return scan;  // anything else in the token
    scan.valid = true;
    // Integer digit k of n has the order n - k; fraction digit j has the order -j.
    const long long lead = firstNonzeroInt != 0 ? intDigits - firstNonzeroInt : -firstNonzeroFraction;
    scan.order = lead + exponent;
    return scan;
}

}  // namespace

std::optional<float> parseCoefficient(std::string_view token) {
    const Scan scan = scanNumber(token);
    if (!scan.valid) return std::nullopt;
    // from_chars rounds the decimal value straight to the nearest single (no detour through double,
    // so no double rounding); it takes no plus sign.
    std::string_view digits = token;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    float value = 0.0F;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc() && end == digits.data() + digits.size()) return value;
    if (ec == std::errc::result_out_of_range && !scan.zero && scan.order < 0) {
        // Below half the smallest subnormal: rounds to a zero of the number's sign.
        return token.front() == '-' ? -0.0F : 0.0F;
    }
    return std::nullopt;  // beyond the largest single
}

CoefficientFile parseCoefficientFile(std::vector<std::uint8_t> bytes) {
    CoefficientFile result;
    TextFile file(std::move(bytes));
    while (!file.eof()) {
        float value = 0.0F;  // only blanks and line ends left: the value is 0.0
        if (file.skipBlanks()) {
            const std::optional<float> parsed = parseCoefficient(file.readToken(kMaxNumberLength));
            if (!parsed) {
                result.values.clear();
                result.error = kInvalidNumericInput;
                return result;
            }
            value = *parsed;
        }
        file.skipLine();
        result.values.push_back(value);
    }
    return result;
}

CoefficientFile readCoefficientFile(FileSource& files, const std::string& name) {
    std::optional<std::vector<std::uint8_t>> bytes = files.read(name);
    if (!bytes) {
        CoefficientFile result;
        result.error = kFileNotFound;
        return result;
    }
    return parseCoefficientFile(std::move(*bytes));
}

}  // namespace varda
