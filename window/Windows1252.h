#pragma once
// The line's 8-bit codes and the window's characters: Windows-1252 both ways. A character that has no
// code in that table is reported as such rather than mapped to a substitute, because the substitute the
// converter offers (0x1A) is Ctrl-Z, which means something of its own to the board and to the files.
#include <QChar>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varda::windows1252 {

QChar toChar(std::uint8_t code);
QString toString(std::string_view bytes);
// The code of one character, or nothing when the table has none.
std::optional<std::uint8_t> toCode(QChar c);
// All codes of a text, or nothing when any character has no code.
std::optional<std::string> toBytes(QStringView text);
// The codes of a text with '?' for each character that has none (text read back from an edit).
std::string toBytesLossy(QStringView text);

}  // namespace varda::windows1252
