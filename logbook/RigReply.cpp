#include "logbook/RigReply.h"

#include <charconv>

namespace varda {

namespace {

// A line longer than any frequency or error reply is no reply of rigctld's.
constexpr std::size_t kMaxLine = 64;

}  // namespace

std::optional<RigReply> RigReplyParser::feed(char byte) {
    if (byte == '\r') return std::nullopt;
    if (byte != '\n') {
        if (m_line.size() < kMaxLine + 1) m_line.push_back(byte);
        return std::nullopt;
    }
    RigReply reply = parseLine(m_line);
    m_line.clear();
    return reply;
}

RigReply RigReplyParser::parseLine(const std::string& line) {
    RigReply reply;
    reply.line = line.substr(0, kMaxLine);
    if (line.size() > kMaxLine) return reply;
    const char* begin = line.data();
    const char* end = begin + line.size();
    if (line.rfind("RPRT ", 0) == 0) {
        int code = 0;
        const auto [ptr, ec] = std::from_chars(begin + 5, end, code);
        if (ec == std::errc{} && ptr == end && code != 0) {
            reply.kind = RigReply::Error;
            reply.code = code;
        }
        return reply;
    }
    // Whole hertz, optionally with a fraction of zeros or digits that are dropped.
    std::int64_t hz = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, hz);
    if (ec != std::errc{} || ptr == begin || hz <= 0) return reply;
    const char* rest = ptr;
    if (rest != end && *rest == '.') {
        ++rest;
        while (rest != end && *rest >= '0' && *rest <= '9') ++rest;
    }
    if (rest != end) return reply;
    reply.kind = RigReply::Frequency;
    reply.hz = hz;
    return reply;
}

}  // namespace varda
