// ADIF as the logbook writes and reads it: records that read back field for field, the ASCII the ADI
// format demands, other programs' files, the band table and the board's modes in ADIF's terms.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "logbook/AdifMode.h"
#include "logbook/AdifReader.h"
#include "logbook/AdifWriter.h"
#include "logbook/Bands.h"
#include "logbook/UtcTime.h"
#include "tests/support/CaseName.h"

namespace varda {
namespace {

// 2026-12-16 18:20:01 UTC
constexpr std::int64_t kStart = 1797445201;

// The end lies 300 seconds after the start, so 18:20:01 becomes 18:25:01 in the writer's checks.
// mode is left as Qso itself sets it, which makes the round trip also check that this default
// comes back from a file.
Qso sample() {
    Qso q;
    q.call = "DL1ABC";
    q.start = kStart;
    q.end = kStart + 300;
    q.frequencyHz = 14'071'000;
    q.band = "20m";
    q.submode = "PSK31";
    q.rstSent = "579";
    q.rstReceived = "559";
    q.name = "Hans";
    q.qth = "Berlin";
    q.comment = "tnx";
    q.myCall = "Q0OPR";
    return q;
}

// Every field's stated length is the length of its data in characters, and every byte is printable
// ASCII: what a strict ADI reader needs to find the next field.
void expectCountsHold(const std::string& adi) {
    // A failed ASSERT returns from this helper but not from the test that called it, so the round
    // trip still goes on to read the text. Taking the bytes as unsigned char lets the message show
    // them as 0 to 255.
    for (unsigned char c : adi) ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << int(c);
    // The pattern takes tags that carry a length, so <EOH> and <EOR> are passed over. The search
    // also runs through the values: test data holding text such as <X:3> would be checked as a
    // field of its own.
    const std::regex tag("<([A-Za-z_]+):([0-9]+)>");
    for (auto it = std::sregex_iterator(adi.begin(), adi.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::size_t after = static_cast<std::size_t>(it->position() + it->length());
        const std::size_t length = std::stoul((*it)[2]);
        // A length that reaches exactly to the end of the text passes here. The read below is then
        // adi[adi.size()], which std::string defines as a null character, and the last check fails
        // on it.
        ASSERT_LE(after + length, adi.size()) << (*it)[1];
        // The data is followed by a space (or the end marker), never by more of the value.
        const char next = adi[after + length];
        // In "<FREQ:9>14.071000 " the nine characters end just before the space. A stated length
        // of eight would leave the last 0 here and fail.
        EXPECT_TRUE(next == ' ' || next == '<') << (*it)[1] << " ends with '" << next << "'";
    }
}

// ---- Writing and reading back ---------------------------------------------------------------------

struct RoundTripCase {
    std::string name;
    Qso qso;
    Qso expected;  // as read back
};
// GoogleTest prints a parameter through this operator when a case fails; without it the message
// would show the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const RoundTripCase& c) { return os << c.name; }

// The member pointer picks the one text field that is written as one value and expected back as
// another. Both records start from sample(), so every other field has to come back as it went out.
RoundTripCase withField(std::string name, std::string Qso::*field, std::string written, std::string read) {
    Qso q = sample();
    q.*field = std::move(written);
    Qso e = sample();
    e.*field = std::move(read);
    return {std::move(name), q, e};
}

// The submode doubles as the name of the case and must come back as written. It is copied into q,
// not moved, because the return still needs it.
RoundTripCase withSubmode(std::string submode) {
    Qso q = sample();
    q.submode = submode;
    return {submode, q, q};
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, ReadsBackFieldForField) {
    const RoundTripCase& c = GetParam();
    // The header goes in front, so the reader has to get past it before it meets the record.
    const std::string adi = adifHeader("1.2", kStart) + adifRecord(c.qso);
    expectCountsHold(adi);
    const AdifRead read = readAdif(adi);
    // An ASSERT, because the lines below index the first record and must not run on an empty list.
    ASSERT_EQ(read.qsos.size(), 1u);
    EXPECT_EQ(read.rejected, 0u);
    const Qso& q = read.qsos[0];
    const Qso& e = c.expected;
    EXPECT_EQ(q.call, e.call);
    EXPECT_EQ(q.start, e.start);
    EXPECT_EQ(q.end, e.end);
    EXPECT_EQ(q.frequencyHz, e.frequencyHz);
    EXPECT_EQ(q.band, e.band);
    EXPECT_EQ(q.mode, e.mode);
    EXPECT_EQ(q.submode, e.submode);
    EXPECT_EQ(q.rstSent, e.rstSent);
    EXPECT_EQ(q.rstReceived, e.rstReceived);
    EXPECT_EQ(q.name, e.name);
    EXPECT_EQ(q.qth, e.qth);
    EXPECT_EQ(q.comment, e.comment);
    EXPECT_EQ(q.myCall, e.myCall);
}

// The rows after the submodes cover values that are hard to carry. ü, ö and ß are spelled ue, oe
// and ss, and a line break becomes a space. Angle brackets stay as they are, since the stated
// length and not the next bracket ends a value. Two characters with no Latin spelling give one
// question mark each, though each takes three bytes; a stray byte gives one too. The literal
// "A\xff" "B" is split because the hex escape would otherwise take in the B.
INSTANTIATE_TEST_SUITE_P(
    Records, RoundTrip,
    ::testing::Values(withSubmode("PSK31"), withSubmode("QPSK31"), withSubmode("PSK63"), withSubmode("QPSK63"),
                      withSubmode("PSK125"), withSubmode("QPSK125"),
                      RoundTripCase{"NoSubmode", [] { Qso q = sample(); q.submode.clear(); q.comment = "BPSK 15.625 baud"; return q; }(),
                                    [] { Qso q = sample(); q.submode.clear(); q.comment = "BPSK 15.625 baud"; return q; }()},
                      withField("Umlauts", &Qso::name, "J\xc3\xbcrgen M\xc3\xb6\xc3\x9f", "Juergen Moess"),
                      withField("Angles", &Qso::comment, "<EOR> is <not> the end", "<EOR> is <not> the end"),
                      withField("LineBreak", &Qso::qth, "Bad\nTölz", "Bad Toelz"),
                      withField("LongComment", &Qso::comment, std::string(2000, 'x'), std::string(2000, 'x')),
                      withField("NoLatinReading", &Qso::name, "\xe5\xb1\xb1\xe7\x94\xb0", "??"),
                      withField("BrokenUtf8", &Qso::name, "A\xff" "B", "A?B")),
    test::CaseName());

// Each expected text includes the space after the value, so a value longer than its stated length
// would not match. The timestamp is kStart as date, space and time: 8 + 1 + 6 = 15 characters.
TEST(AdifWriter, HeaderNamesVersionProgramAndTime) {
    const std::string header = adifHeader("1.2", kStart);
    EXPECT_NE(header.find("<ADIF_VER:5>3.1.4 "), std::string::npos);
    EXPECT_NE(header.find("<PROGRAMID:5>Varda "), std::string::npos);
    EXPECT_NE(header.find("<PROGRAMVERSION:3>1.2 "), std::string::npos);
    EXPECT_NE(header.find("<CREATED_TIMESTAMP:15>20261216 182001 "), std::string::npos);
    EXPECT_EQ(header.substr(header.size() - 6), "<EOH>\n");
    EXPECT_NE(header.front(), '<');  // a header begins with text, or readers take it for a record
}

// The first line break being also the last character proves that there is just one. This holds for
// a record whose values were written without breaks, as the LineBreak row above requires.
TEST(AdifWriter, RecordIsOneLineEndingInEor) {
    const std::string record = adifRecord(sample());
    EXPECT_EQ(record.find('\n'), record.size() - 1);
    EXPECT_EQ(record.substr(record.size() - 6), "<EOR>\n");
    // 14'071'000 Hz is written in MHz with six decimals, so single hertz are kept; 14.071000 has
    // nine characters.
    EXPECT_NE(record.find("<FREQ:9>14.071000 "), std::string::npos);
    EXPECT_NE(record.find("<QSO_DATE:8>20261216 <TIME_ON:6>182001 "), std::string::npos);
    EXPECT_NE(record.find("<QSO_DATE_OFF:8>20261216 <TIME_OFF:6>182501 "), std::string::npos);
}

// ---- Files of other programs ----------------------------------------------------------------------

TEST(AdifReader, TakesWhatItUnderstandsAndCountsTheRest) {
    // Two records are to be taken and six refused, each of the six for the single reason noted
    // beside it. The last one breaks off before its <EOR> and counts neither as taken nor as
    // refused. In the second record NAME states 6 for "Jürgen", which is 7 bytes long: a reader
    // counting bytes would lose the final n.
    const std::string file =
        "Exported by another logger\n<adif_ver:5>3.1.0 <eoh>\n"
        // lower case, a type indicator, an old mode name, band from the frequency, HHMM time
        "<call:5:S>g4abc <qso_date:8:D>20250102 <time_on:4>0930 <mode:6>QPSK63 <freq:6>7.0405 <eor>\n"
        // a name in UTF-8 counted in characters, as ADIF counts
        "<CALL:4>K1AB<QSO_DATE:8>20250102<TIME_ON:6>093000<MODE:3>PSK<SUBMODE:6>PSK125<BAND:3>40M"
        "<NAME:6>J\xc3\xbcrgen<QTH:3>Ulm<EOR>\n"
        "<CALL:4>K1XX <QSO_DATE:8>20250102 <MODE:3>SSB <BAND:3>20m <EOR>\n"                   // no time
        "<QSO_DATE:8>20250102 <TIME_ON:4>1000 <MODE:2>CW <BAND:3>20m <EOR>\n"                 // no call
        "<CALL:4>K1YY <QSO_DATE:8>20251341 <TIME_ON:4>1000 <MODE:2>CW <BAND:3>20m <EOR>\n"    // no such date
        "<CALL:4>K1ZZ <QSO_DATE:8>20250102 <TIME_ON:4>1000 <MODE:2>CW <FREQ:4>99.0 <EOR>\n"  // in no band
        "<CALL:5>K1 ZZ <QSO_DATE:8>20250102 <TIME_ON:4>1000 <MODE:2>CW <BAND:3>20m <EOR>\n"  // no callsign
        "<CALL:4>K1ZZ <QSO_DATE:8>20250102 <TIME_ON:4>1000 <MODE:3>P K <BAND:3>20m <EOR>\n"  // no mode
        "<CALL:4>K1ZZ <QSO_DATE:8>20250102 <TIME_ON:4>1000 <MODE:2>CW <BA";                  // cut off
    const AdifRead read = readAdif(file);
    ASSERT_EQ(read.qsos.size(), 2u);
    EXPECT_EQ(read.rejected, 6u);
    // Case is evened out on reading: calls and modes go to upper case, and the band 40M becomes
    // 40m.
    EXPECT_EQ(read.qsos[0].call, "G4ABC");
    EXPECT_EQ(read.qsos[0].mode, "PSK");
    EXPECT_EQ(read.qsos[0].submode, "QPSK63");
    // The first record states no band, so this one comes from 7.0405 MHz, or 7'040'500 Hz.
    EXPECT_EQ(read.qsos[0].band, "40m");
    EXPECT_EQ(read.qsos[0].frequencyHz, 7'040'500);
    // The file says 0930; the missing seconds count as 00.
    EXPECT_EQ(read.qsos[0].start, *utc::parse("20250102", "093000"));
    EXPECT_EQ(read.qsos[1].name, "J\xc3\xbcrgen");
    EXPECT_EQ(read.qsos[1].qth, "Ulm");
    EXPECT_EQ(read.qsos[1].band, "40m");
}

// The two records are identical and both must be kept: the reader does not drop duplicates.
TEST(AdifReader, FileWithoutHeaderStartsWithARecord) {
    const AdifRead read = readAdif(adifRecord(sample()) + adifRecord(sample()));
    EXPECT_EQ(read.qsos.size(), 2u);
}

// None of these texts may yield a contact or throw. The length in the last one is too large for a
// 64-bit number, so converting it must fail in a controlled way.
TEST(AdifReader, NotAdifAtAll) {
    EXPECT_TRUE(readAdif("").qsos.empty());
    EXPECT_TRUE(readAdif("just some text without an end of header").qsos.empty());
    EXPECT_TRUE(readAdif("<CALL:999999999999999999999>x<EOR>").qsos.empty());
}

// ---- Bands and modes ------------------------------------------------------------------------------

struct BandCase {
    std::string name;
    // 64 bits wide, because the 3cm row, 10'368'000'000 Hz, does not fit in 32.
    std::int64_t hz;
    std::string band;
};
std::ostream& operator<<(std::ostream& os, const BandCase& c) { return os << c.name; }
class Bands : public ::testing::TestWithParam<BandCase> {};

TEST_P(Bands, NamesTheBand) { EXPECT_EQ(std::string(bandOf(GetParam().hz)), GetParam().band) << GetParam().name; }

// Both edges belong to the band: 7'000'000 and 7'300'000 Hz are 40m, and one hertz more is in no
// band. A frequency of 0 and one between two bands both give an empty name.
INSTANTIATE_TEST_SUITE_P(Frequencies, Bands,
                         ::testing::Values(BandCase{"Psk20m", 14'070'000 + 1500, "20m"}, BandCase{"LowEdge40m", 7'000'000, "40m"},
                                           BandCase{"HighEdge40m", 7'300'000, "40m"}, BandCase{"Above40m", 7'300'001, ""},
                                           BandCase{"Psk80m", 3'580'000, "80m"}, BandCase{"Psk10m", 28'120'000, "10m"},
                                           BandCase{"SixAndFive", 54'000'001, "5m"}, BandCase{"TwoMetres", 144'138'000, "2m"},
                                           BandCase{"ThreeCm", 10'368'000'000, "3cm"}, BandCase{"Unknown", 0, ""},
                                           BandCase{"BetweenBands", 12'000'000, ""}),
                         test::CaseName());

struct ModeCase {
    std::string name;
    bool qpsk;
    // A factor on 31.25 baud: 0.75 gives 23.4375 and 1.43 gives 44.6875, as the notes below show.
    double rateScale;
    std::string submode;
    std::string note;
};
std::ostream& operator<<(std::ostream& os, const ModeCase& c) { return os << c.name; }
class Modes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(Modes, MapsToAdif) {
    const ModeCase& c = GetParam();
    const AdifMode m = adifMode(c.qpsk, c.rateScale);
    EXPECT_EQ(m.mode, "PSK") << c.name;
    EXPECT_EQ(m.submode, c.submode) << c.name;
    EXPECT_EQ(m.rateNote, c.note) << c.name;
}

// Each row has either a submode or a note. A rate with a submode of its own needs no note, while
// the others leave the submode empty and state modulation and baud in words.
INSTANTIATE_TEST_SUITE_P(
    BoardModes, Modes,
    ::testing::Values(ModeCase{"Bpsk31", false, 1.0, "PSK31", ""}, ModeCase{"Qpsk31", true, 1.0, "QPSK31", ""},
                      ModeCase{"Bpsk62", false, 2.0, "PSK63", ""}, ModeCase{"Qpsk62", true, 2.0, "QPSK63", ""},
                      ModeCase{"Bpsk125", false, 4.0, "PSK125", ""}, ModeCase{"Qpsk125", true, 4.0, "QPSK125", ""},
                      ModeCase{"Bpsk16", false, 0.5, "", "BPSK 15.625 baud"},
                      ModeCase{"Qpsk21", true, 0.75, "", "QPSK 23.4375 baud"},
                      ModeCase{"Bpsk42", false, 1.43, "", "BPSK 44.6875 baud"}),
    test::CaseName());

TEST(Modes, OldModeNamesBecomeSubmodes) {
    std::string mode = "qpsk125";
    std::string submode;
    normaliseMode(mode, submode);
    EXPECT_EQ(mode, "PSK");
    EXPECT_EQ(submode, "QPSK125");
    mode = "cw";
    // normaliseMode changes both strings in place, so the submode of the first call is removed
    // before the second. CW must then leave it empty.
    submode.clear();
    normaliseMode(mode, submode);
    EXPECT_EQ(mode, "CW");
    EXPECT_EQ(submode, "");
}

}  // namespace
}  // namespace varda
