#pragma once
// Replies of hamlib's rigctld to the one command we send, "f" (get the dial frequency), in its
// default text protocol: a line with the frequency in hertz ("14070000", some back ends add
// ".000000"); a failure is a line "RPRT -n". Bytes come in one at a time as the socket delivers
// them; a reply is complete at its line feed.
#include <cstdint>
#include <optional>
#include <string>

namespace varda {

struct RigReply {
    enum Kind : std::uint8_t { Frequency, Error, Garbage } kind = Garbage;
    std::int64_t hz = 0;  // Frequency
    int code = 0;         // Error: rigctld's negative code
    std::string line;     // as received, for the note to the operator
};

class RigReplyParser {
public:
    // The reply the byte completes, if it does.
    std::optional<RigReply> feed(char byte);
    void reset() { m_line.clear(); }

    static RigReply parseLine(const std::string& line);

private:
    std::string m_line;
};

}  // namespace varda
