/*
 * Lays out binary messages for a logging program. Each starts with the same header, whose type
 * says what follows, and the fields then stand in a fixed order without names. Numbers go out
 * highest byte first, and texts carry their byte count in front, so a reader finds each field only
 * by having read those before it.
 */
#include "logbook/LoggerMessages.h"

namespace varda::logger {

namespace {

// Julian day number of 1970-01-01.
constexpr std::int64_t kUnixEpochJulianDay = 2440588;

void putU64(Bytes& out, std::uint64_t value) {
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

Bytes header(MessageType type) {
    Bytes out;
    putU32(out, kMagic);
    putU32(out, kSchema);
    putU32(out, type);
    putUtf8(out, kClientId);
    return out;
}

}  // namespace

void putU32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putUtf8(Bytes& out, std::string_view text) {
    // The count is in bytes, not characters. An empty text still writes its four zero bytes and so
    // keeps its place.
    putU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void putTime(Bytes& out, std::int64_t utcSeconds) {
    std::int64_t days = utcSeconds / 86400;
    std::int64_t rest = utcSeconds % 86400;
    // Division rounds towards zero, so times before 1970 need a correction: -1 gives day 0 and
    // rest -1, which becomes day -1 and second 86399.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    putU64(out, static_cast<std::uint64_t>(days + kUnixEpochJulianDay));
    // Milliseconds since midnight, at most 86399000, which fits 32 bits.
    putU32(out, static_cast<std::uint32_t>(rest * 1000));
    out.push_back(1);  // Qt::UTC
}

Bytes heartbeat(std::string_view version, std::string_view revision) {
    Bytes out = header(Heartbeat);
    putU32(out, kSchema);
    putUtf8(out, version);
    putUtf8(out, revision);
    return out;
}

Bytes qsoLogged(const Qso& qso) {
    Bytes out = header(QsoLogged);
    // The end of the contact comes first and its start only after the name; swapping them would
    // still produce a well-formed message.
    putTime(out, qso.end);
    putUtf8(out, qso.call);
    // Fields the log has no value for are sent empty, because leaving one out would shift all the
    // later ones.
    putUtf8(out, "");  // grid
    putU64(out, static_cast<std::uint64_t>(qso.frequencyHz));
    putUtf8(out, qso.modeKey());
    putUtf8(out, qso.rstSent);
    putUtf8(out, qso.rstReceived);
    putUtf8(out, "");  // power
    putUtf8(out, qso.comment);
    putUtf8(out, qso.name);
    putTime(out, qso.start);
    putUtf8(out, "");  // operator
    putUtf8(out, qso.myCall);
    putUtf8(out, "");  // my grid
    putUtf8(out, "");  // exchange sent
    putUtf8(out, "");  // exchange received
    putUtf8(out, "");  // propagation mode
    return out;
}

Bytes loggedAdif(std::string_view adif) {
    Bytes out = header(LoggedAdif);
    putUtf8(out, adif);
    return out;
}

Bytes close() { return header(Close); }

}  // namespace varda::logger
