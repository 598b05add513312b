/*
 * Converts between 8-bit codes and characters through one table, built by running all 256 byte
 * values through Qt's converters. Decoding indexes an array and encoding looks up a hash, so after
 * the first call no converter runs. The text functions go one character at a time through the
 * single-character ones and differ in how they treat a character without a code.
 */
#include "window/Windows1252.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace varda::windows1252 {

namespace {

struct Table {
    std::array<QChar, 256> chars{};
    QHash<char16_t, std::uint8_t> codes;

    Table() {
        QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
        QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
        for (int code = 0; code < 256; ++code) {
            const char byte = static_cast<char>(code);
            const QString decoded = decoder(QByteArrayView(&byte, 1));
            chars[static_cast<std::size_t>(code)] = decoded.isEmpty() ? QChar(QChar::ReplacementCharacter) : decoded[0];
            // Only round trips count: the five unassigned bytes decode to control characters that the
            // table itself does not encode, so nothing typed or pasted maps onto them.
            encoder.resetState();
            // The encoder remembers an error until it is reset, so one failed byte would otherwise
            // keep later ones out of the map. Byte 0x80 gives U+20AC and comes back as 0x80, so it
            // is entered.
            const QByteArray back = encoder(QStringView(decoded));
            if (!encoder.hasError() && back.size() == 1 && back[0] == byte) codes.insert(decoded[0].unicode(), static_cast<std::uint8_t>(code));
        }
    }
};

const Table& table() {
    // Built on first use; C++ makes concurrent first callers wait for it.
    static const Table instance;
    return instance;
}

}  // namespace

QChar toChar(std::uint8_t code) { return table().chars[code]; }

QString toString(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) out += toChar(static_cast<std::uint8_t>(byte));
    return out;
}

std::optional<std::uint8_t> toCode(QChar c) {
    const auto& codes = table().codes;
    const auto it = codes.constFind(c.unicode());
    if (it == codes.cend()) return std::nullopt;
    return *it;
}

// Empty text gives an empty string, not nullopt; on failure the codes gathered so far are dropped.
std::optional<std::string> toBytes(QStringView text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const auto code = toCode(c);
        if (!code) return std::nullopt;
        out.push_back(static_cast<char>(*code));
    }
    return out;
}

std::string toBytesLossy(QStringView text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the basic plane is one '?', not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        // For a pair, c is still the high half, which has no code.
        out.push_back(static_cast<char>(toCode(c).value_or('?')));
    }
    return out;
}

}  // namespace varda::windows1252
