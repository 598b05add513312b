#pragma once
// Messages that tell logging programs about the station, in the UDP convention digital-mode programs
// and loggers share: one datagram per message, big-endian, laid out as Qt's QDataStream writes it.
//
//   header   quint32 magic 0xadbccbda, quint32 schema (3), quint32 type, utf8 id
//   utf8     quint32 byte count, the bytes (0xffffffff: null)
//   time     qint64 Julian day, quint32 ms since midnight, quint8 time spec 1 (UTC)
//
//   0 Heartbeat    quint32 maximum schema, utf8 version, utf8 revision
//   5 QSO Logged   time off, call, grid, quint64 frequency Hz, mode, report sent, report received,
//                  power, comments, name, time on, operator, my call, my grid, exchange sent,
//                  exchange received, propagation mode
//   6 Close        nothing
//  12 Logged ADIF  utf8 ADIF text of one record with its header
//
// We only tell: what a server sends back is not read, so schema 3 is used throughout.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logbook/Qso.h"

namespace varda::logger {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kMagic = 0xadbccbda;
inline constexpr std::uint32_t kSchema = 3;
enum MessageType : std::uint32_t { Heartbeat = 0, QsoLogged = 5, Close = 6, LoggedAdif = 12 };
// The sender's id: a short name of this program.
inline constexpr std::string_view kClientId = "Varda";
// A heartbeat when the sender starts and every so often while it runs.
inline constexpr int kHeartbeatSeconds = 15;

Bytes heartbeat(std::string_view version, std::string_view revision);
Bytes qsoLogged(const Qso& qso);
Bytes loggedAdif(std::string_view adif);
Bytes close();

// The pieces, for tests that read messages back.
void putU32(Bytes& out, std::uint32_t value);
void putUtf8(Bytes& out, std::string_view text);
void putTime(Bytes& out, std::int64_t utcSeconds);

}  // namespace varda::logger
