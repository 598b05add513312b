#pragma once
// ADIF 3.1 ADI text of the logbook: the file's header and one record per contact.
//
//   Varda logbook
//   <ADIF_VER:5>3.1.4 <PROGRAMID:5>Varda <PROGRAMVERSION:3>1.2 <CREATED_TIMESTAMP:15>20261216 182300 <EOH>
//   <CALL:6>DL1ABC <QSO_DATE:8>20261216 <TIME_ON:6>182001 ... <EOR>
//
// A field's length counts its characters. ADI fields hold ASCII only (the _INTL fields exist in ADX
// files alone), so text beyond ASCII is transliterated (Jürgen -> Juergen, é -> e, anything without
// a Latin reading -> '?') and line breaks become spaces: every byte written is one character, and no
// reader can miscount. A '<' or '>' in a comment is plain data inside a counted field.
#include <cstdint>
#include <string>
#include <string_view>

#include "logbook/Qso.h"

namespace varda {

std::string adifHeader(std::string_view programVersion, std::int64_t createdUtc);
// One record, ending in "<EOR>\n", written at once so a record is on disk whole or not at all.
std::string adifRecord(const Qso& qso);
// One field: "<NAME:N>value " with value made ASCII; nothing for an empty value.
std::string adifField(std::string_view name, std::string_view value);
// UTF-8 text in printable ASCII, as above.
std::string toAdifAscii(std::string_view utf8);

}  // namespace varda
