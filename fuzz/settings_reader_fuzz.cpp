// Any bytes as the settings file, read in the start-up's order and then number after number: the
// reader must stay inside the bytes and agree with a plain line-by-line reading of the same file.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/SettingsReader.h"
#include "fuzz/TextLines.h"

namespace {

using varda::fuzz::TextLines;

void check(bool condition) {
    if (!condition) std::abort();
}

// A whole number as the reference reads it: at most 32 characters, converted by from_chars.
std::optional<std::int32_t> referenceNumber(TextLines& lines) {
    if (!lines.skipBlanks()) return 0;
    const std::string token = lines.token(32);
    std::string_view digits = token;
    // from_chars takes a minus sign but no plus sign; a plus followed by a minus is still malformed.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
    std::int32_t value = 0;
    const auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || stop != digits.data() + digits.size()) return std::nullopt;
    lines.restOfLine();
    return value;
}

bool referenceMarker(TextLines& lines) {
    const std::string line = lines.restOfLine();
    return !line.empty() && static_cast<std::uint8_t>(line[0]) == varda::kSettingsMarker;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varda::SettingsReader settings(std::vector<std::uint8_t>(data, data + size));
    TextLines reference(std::string_view(reinterpret_cast<const char*>(data), size));

    // The start-up's order: port, callsign, level, dB, view, marker. The reads go on past a bad
    // number, so the position after one is checked too.
    check(settings.readNumber() == referenceNumber(reference));
    check(settings.readText() == reference.restOfLine());
    for (int line = 3; line <= 5; ++line) check(settings.readNumber() == referenceNumber(reference));
    check(settings.atEnd() == reference.atEnd());
    if (!settings.atEnd()) check(settings.readMarker() == referenceMarker(reference));
    // Whatever follows, read as numbers: each read takes at least one character until the end.
    for (std::size_t reads = 0; reads <= size && !settings.atEnd(); ++reads) {
        check(!reference.atEnd());
        check(settings.readNumber() == referenceNumber(reference));
    }
    check(settings.atEnd() && reference.atEnd());
    return 0;
}
