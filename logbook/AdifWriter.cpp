/*
 * Builds the log's text from fields that carry their own length. Header and record both pass each
 * value through adifField, which first turns it into ASCII with toAdifAscii and only then counts
 * it, so length and data agree. Decoding goes one code point at a time: nextCodePoint advances the
 * position, and latin supplies a reading where the code point is not ASCII.
 */
#include "logbook/AdifWriter.h"

#include <cstdio>

#include "logbook/UtcTime.h"

namespace varda {

namespace {

// The Latin letters of U+00C0..U+017F without their marks; umlauts and ß as German writes them
// without them. Empty: no Latin reading.
std::string_view latin(char32_t c) {
    static constexpr std::string_view kLatin1[64] = {
        "A", "A", "A", "A", "Ae", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",   // C0
        "D", "N", "O", "O", "O", "O", "Oe", "x", "O", "U", "U", "U", "Ue", "Y", "Th", "ss",  // D0
        "a", "a", "a", "a", "ae", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // E0
        "d", "n", "o", "o", "o", "o", "oe", "/", "o", "u", "u", "u", "ue", "y", "th", "y",  // F0
    };
    // Latin Extended-A in pairs (upper, lower) from U+0100.
    static constexpr std::string_view kExtendedA =
        "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlLlLlNnNnNn?NnOoOoOo??RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
    // The position in the string is the code point less 0x100: U+0161 is at 0x61, the letter s.
    // One letter too many or too few would shift all that follow, which this check catches; a
    // swapped pair it would not.
    static_assert(kExtendedA.size() == 0x80);
    if (c >= 0xC0 && c <= 0xFF) return kLatin1[c - 0xC0];
    if (c == 0x152) return "OE";
    if (c == 0x153) return "oe";
    if (c >= 0x100 && c < 0x100 + kExtendedA.size()) {
        const std::string_view one = kExtendedA.substr(c - 0x100, 1);
        // In this table '?' marks a code point without a one-letter reading, and the caller gets
        // the same empty result as for one outside the tables.
        return one == "?" ? std::string_view{} : one;
    }
    if (c == 0xA0) return " ";
    return {};
}

constexpr char32_t kReplacement = 0xFFFD;

// The next code point of UTF-8 text; a byte that starts no valid sequence is one replacement character.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The high bits of the first byte give the length: 0xC3 shifted right by five is 6, so two
    // bytes. A continuation byte (0x80 to 0xBF) matches no pattern and gets 0.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 1) {
        ++at;
        return lead;
    }
    // Must come before the loop below, which reads up to `length` bytes without looking at the end
    // of the text.
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    // Keeps the payload bits of the first byte, then adds six from each further one. For é (C3 A9)
    // the mask is 0x1F, leaving 3; 3 shifted by six, with 0x29 added, is 0xE9.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            // Only the first byte is given up. The byte that broke the sequence is looked at
            // again, so a good character right after a cut one survives.
            ++at;
            return kReplacement;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return c;
}

void appendDateTime(std::string& out, std::string_view dateName, std::string_view timeName, std::int64_t t) {
    out += adifField(dateName, utc::date(t));
    out += adifField(timeName, utc::timeOfDay(t));
}

}  // namespace

std::string toAdifAscii(std::string_view utf8) {
    std::string out;
    // Enough for the whole result: no reading is longer than the UTF-8 bytes it replaces (ß takes
    // two bytes and gives two letters).
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, at);
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x80) {
            out.push_back(' ');  // tabs and line breaks: the fields we write are single lines
        } else {
            const std::string_view reading = latin(c);
            // The replacement character has no reading either, so each undecodable byte shows as
            // one '?'.
            out += reading.empty() ? std::string_view("?") : reading;
        }
    }
    return out;
}

std::string adifField(std::string_view name, std::string_view value) {
    // Lets adifRecord list its fields without testing them: one with no value leaves no trace in
    // the record.
    if (value.empty()) return {};
    // Counting the original would be wrong: René is five bytes in UTF-8 but is written as four,
    // with length 4.
    const std::string ascii = toAdifAscii(value);
    return "<" + std::string(name) + ":" + std::to_string(ascii.size()) + ">" + ascii + " ";
}

std::string adifHeader(std::string_view programVersion, std::int64_t createdUtc) {
    // The text before the first '<' matters: readAdif takes a file that begins with '<' as having
    // no header, and the span of the first record would then include these lines.
    std::string out = "Varda logbook\n";
    out += adifField("ADIF_VER", "3.1.4");
    out += adifField("PROGRAMID", "Varda");
    out += adifField("PROGRAMVERSION", programVersion);
    out += adifField("CREATED_TIMESTAMP", utc::date(createdUtc) + " " + utc::timeOfDay(createdUtc));
    out += "<EOH>\n";
    return out;
}

std::string adifRecord(const Qso& qso) {
    std::string out;
    out += adifField("CALL", qso.call);
    appendDateTime(out, "QSO_DATE", "TIME_ON", qso.start);
    appendDateTime(out, "QSO_DATE_OFF", "TIME_OFF", qso.end);
    out += adifField("BAND", qso.band);
    // A frequency of zero or less is left out; the band, written above, still places the contact.
    if (qso.frequencyHz > 0) {
        // MHz with six decimals: to the hertz.
        char mhz[32];
        // Whole and fractional part are split as integers, so nothing is rounded, and the padding
        // keeps leading zeros: 14070150 Hz gives 14.070150.
        std::snprintf(mhz, sizeof mhz, "%lld.%06lld", static_cast<long long>(qso.frequencyHz / 1'000'000),
                      static_cast<long long>(qso.frequencyHz % 1'000'000));
        out += adifField("FREQ", mhz);
    }
    out += adifField("MODE", qso.mode);
    out += adifField("SUBMODE", qso.submode);
    out += adifField("RST_SENT", qso.rstSent);
    out += adifField("RST_RCVD", qso.rstReceived);
    out += adifField("NAME", qso.name);
    out += adifField("QTH", qso.qth);
    out += adifField("COMMENT", qso.comment);
    out += adifField("STATION_CALLSIGN", qso.myCall);
    out += "<EOR>\n";
    return out;
}

}  // namespace varda
