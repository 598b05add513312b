// Any bytes from a rigctld that answers "f": the parser takes them one at a time, holds at most one
// short line, and a frequency it reports is a positive number that the line spells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "logbook/RigReply.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varda::RigReplyParser parser;
    for (std::size_t i = 0; i < size; ++i) {
        const auto reply = parser.feed(static_cast<char>(data[i]));
        if (!reply) continue;
        check(reply->line.size() <= 64);
        if (reply->kind == varda::RigReply::Frequency) {
            check(reply->hz > 0);
            // The line spells the number, maybe after leading zeros ("02000" is 2000 too).
            const std::string number = std::to_string(reply->hz);
            const std::size_t digits = reply->line.find_first_not_of('0');
            check(digits != std::string::npos && reply->line.compare(digits, number.size(), number) == 0);
        }
        if (reply->kind == varda::RigReply::Error) check(reply->code != 0 && reply->line.rfind("RPRT ", 0) == 0);
    }
    return 0;
}
