#include "logbook/AdifReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

#include "ground/UpperCase.h"
#include "logbook/AdifMode.h"
#include "logbook/Bands.h"
#include "logbook/UtcTime.h"

namespace varda {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Bytes taken by `count` characters from `at`.
std::size_t bytesOfCharacters(std::string_view text, std::size_t at, std::size_t count) {
    std::size_t i = at;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
        std::size_t valid = 1;
        while (valid < length && i + valid < text.size() && (static_cast<unsigned char>(text[i + valid]) & 0xC0) == 0x80) {
            ++valid;
        }
        i += valid == length ? length : 1;
    }
    return std::min(i, text.size()) - at;
}

// Calls `field` for each field and `end` at each <EOR>/<EOH>, from `at`.
template <class OnField, class OnEnd>
void scan(std::string_view text, std::size_t at, OnField field, OnEnd end) {
    while (true) {
        const std::size_t open = text.find('<', at);
        if (open == std::string_view::npos) return;
        const std::size_t close = text.find('>', open);
        if (close == std::string_view::npos) return;
        const std::string_view tag = text.substr(open + 1, close - open - 1);
        at = close + 1;
        const std::size_t colon = tag.find(':');
        if (colon == std::string_view::npos) {
            end(tag);
            continue;
        }
        const std::string_view name = tag.substr(0, colon);
        std::string_view lengthText = tag.substr(colon + 1);
        lengthText = lengthText.substr(0, lengthText.find(':'));
        std::size_t length = 0;
        const auto [ptr, ec] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
        if (ec != std::errc{} || ptr != lengthText.data() + lengthText.size() || name.empty()) continue;
        const std::size_t bytes = bytesOfCharacters(text, at, length);
        field(name, text.substr(at, bytes));
        at += bytes;
    }
}

// Where the records begin: after the header, which is there when the text does not begin with '<'.
std::size_t bodyStart(std::string_view text) {
    if (!text.empty() && text.front() == '<') return 0;
    for (std::size_t at = 0; at + 5 <= text.size(); ++at) {
        if (text[at] == '<' && sameName(text.substr(at, 5), "<EOH>")) return at + 5;
    }
    return text.size();  // a header that never ends holds no records
}

// The fields a record of ours uses, as read; the others are passed over.
enum Field { Call, QsoDate, TimeOn, QsoDateOff, TimeOff, Mode, Submode, Freq, BandField, RstSent, RstRcvd, Name, Qth,
             Comment, StationCallsign, Operator, FieldCount };
constexpr std::array<std::string_view, FieldCount> kFieldNames{
    "CALL", "QSO_DATE", "TIME_ON", "QSO_DATE_OFF", "TIME_OFF", "MODE", "SUBMODE", "FREQ", "BAND", "RST_SENT",
    "RST_RCVD", "NAME", "QTH", "COMMENT", "STATION_CALLSIGN", "OPERATOR"};
using Fields = std::array<std::string_view, FieldCount>;

std::optional<Field> fieldNamed(std::string_view name) {
    for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
        if (sameName(name, kFieldNames[i])) return static_cast<Field>(i);
    }
    return std::nullopt;
}

// Calls, modes and bands are letters, digits and a few marks in ADIF ('/' in calls, '-' in modes,
// '.' in bands); anything else is nothing we could look up or write back as it was read. Calls may be
// special ones that the pattern of ground/Callsign does not all match.
bool plausible(std::string_view code, std::string_view marks, bool emptyAllowed) {
    if (code.empty()) return emptyAllowed;
    return code.size() <= 20 && std::all_of(code.begin(), code.end(), [&](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || marks.find(c) != std::string_view::npos;
    });
}

std::optional<Qso> toQso(const Fields& f) {
    Qso q;
    q.call = upperCase(f[Call]);
    const auto start = utc::parse(f[QsoDate], f[TimeOn]);
    if (!plausible(q.call, "/", false) || !start) return std::nullopt;
    q.start = *start;
    const auto end = utc::parse(f[QsoDateOff].empty() ? f[QsoDate] : f[QsoDateOff], f[TimeOff]);
    q.end = end ? *end : q.start;
    q.mode = std::string(f[Mode]);
    q.submode = std::string(f[Submode]);
    normaliseMode(q.mode, q.submode);
    if (!plausible(q.mode, "-", false) || !plausible(q.submode, "-", true)) return std::nullopt;
    if (!f[Freq].empty()) {
        double mhz = 0;
        const auto [ptr, ec] = std::from_chars(f[Freq].data(), f[Freq].data() + f[Freq].size(), mhz);
        if (ec == std::errc{} && mhz > 0 && mhz < 1e7) q.frequencyHz = static_cast<std::int64_t>(mhz * 1e6 + 0.5);
    }
    std::string band(f[BandField]);
    std::transform(band.begin(), band.end(), band.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    q.band = band.empty() ? std::string(bandOf(q.frequencyHz)) : band;
    if (!plausible(q.band, ".", false)) return std::nullopt;
    if (!f[RstSent].empty()) q.rstSent = f[RstSent];
    if (!f[RstRcvd].empty()) q.rstReceived = f[RstRcvd];
    q.name = f[Name];
    q.qth = f[Qth];
    q.comment = f[Comment];
    q.myCall = f[StationCallsign].empty() ? f[Operator] : f[StationCallsign];
    return q;
}

}  // namespace

AdifRead readAdif(std::string_view text) {
    AdifRead read;
    Fields fields{};
    const std::size_t body = bodyStart(text);
    std::size_t recordStart = body;
    scan(
        text, body,
        [&](std::string_view name, std::string_view value) {
            if (const auto field = fieldNamed(name)) fields[*field] = value;
        },
        [&](std::string_view tag) {
            if (!sameName(tag, "EOR")) return;
            // The tag is a view into the text; its '>' ends the record.
            const auto recordEnd = static_cast<std::size_t>(tag.data() - text.data()) + tag.size() + 1;
            if (auto qso = toQso(fields)) {
                read.qsos.push_back(std::move(*qso));
                read.spans.emplace_back(recordStart, recordEnd);
            } else {
                ++read.rejected;
            }
            fields = Fields{};
            recordStart = recordEnd;
        });
    return read;
}

}  // namespace varda
