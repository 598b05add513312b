// The UDP messages for loggers, read back with a reader written from the layout (big-endian
// QDataStream: quint32, utf8 as length and bytes, QDateTime as Julian day, milliseconds, time spec).
#include <gtest/gtest.h>

#include "logbook/LoggerMessages.h"

namespace varda {
namespace {

// Decodes the messages field by field and compares each with the contact or text that went in.
// Reader keeps a position that every read moves on, so a test must read the fields in the order of
// the layout, header first, and end with atEnd() to show that nothing follows. time() relies on
// this too: its braced list is evaluated left to right, giving day, milliseconds and spec. Reader
// holds only a reference, so the message must be a named variable that outlives it.
class Reader {
public:
    explicit Reader(const logger::Bytes& bytes) : m_bytes(bytes) {}
    std::uint64_t number(int size) {
        std::uint64_t v = 0;
        // The first byte is the highest: 0, 0, 0, 3 gives 3. at() throws if the message ends too
        // early.
        for (int i = 0; i < size; ++i) v = (v << 8) | m_bytes.at(m_at++);
        return v;
    }
    std::string utf8() {
        // The length counts bytes, not letters: a six-letter name with one two-byte letter has
        // length 7.
        const auto n = static_cast<std::size_t>(number(4));
        std::string s(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + n));
        m_at += n;
        return s;
    }
    // Julian day, milliseconds, spec.
    std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> time() { return {number(8), number(4), number(1)}; }
    bool atEnd() const { return m_at == m_bytes.size(); }
    void header(std::uint32_t type) {
        EXPECT_EQ(number(4), 0xadbccbdau);
        EXPECT_EQ(number(4), 3u);
        EXPECT_EQ(number(4), type);
        EXPECT_EQ(utf8(), "Varda");
    }

private:
    const logger::Bytes& m_bytes;
    std::size_t m_at = 0;
};

// 2000-01-01 12:00:00 UTC is Julian day 2451545 at noon.
constexpr std::int64_t kJ2000 = 946'728'000;

TEST(LoggerMessages, Heartbeat) {
    const logger::Bytes bytes = logger::heartbeat("1.2", "abc123");
    Reader r(bytes);
    r.header(logger::Heartbeat);
    EXPECT_EQ(r.number(4), 3u);
    EXPECT_EQ(r.utf8(), "1.2");
    EXPECT_EQ(r.utf8(), "abc123");
    EXPECT_TRUE(r.atEnd());
    // The first bytes exactly as on the wire.
    const logger::Bytes start(bytes.begin(), bytes.begin() + 12);
    // Checked without Reader, so a mistake in it cannot hide one in the byte order. The last four
    // bytes are the type, 0 for a heartbeat.
    EXPECT_EQ(start, (logger::Bytes{0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 3, 0, 0, 0, 0}));
}

TEST(LoggerMessages, QsoLoggedCarriesTheContactInOrder) {
    Qso q;
    q.call = "DL1ABC";
    q.start = kJ2000;
    // One day and 61 seconds after noon: the day number goes up by one, and 43'200 + 61 seconds
    // are 43'261'000 ms.
    q.end = kJ2000 + 86400 + 61;
    q.frequencyHz = 14'071'500;
    q.submode = "QPSK31";
    q.rstSent = "579";
    q.rstReceived = "559";
    q.comment = "first";
    q.name = "J\xc3\xbcrgen";
    q.myCall = "Q0OPR";
    const logger::Bytes bytes = logger::qsoLogged(q);
    Reader r(bytes);
    r.header(logger::QsoLogged);
    EXPECT_EQ(r.time(), std::make_tuple(2451546u, 43'261'000u, 1u));  // time off
    EXPECT_EQ(r.utf8(), "DL1ABC");
    EXPECT_EQ(r.utf8(), "");
    EXPECT_EQ(r.number(8), 14'071'500u);
    EXPECT_EQ(r.utf8(), "QPSK31");
    EXPECT_EQ(r.utf8(), "579");
    EXPECT_EQ(r.utf8(), "559");
    EXPECT_EQ(r.utf8(), "");
    EXPECT_EQ(r.utf8(), "first");
    EXPECT_EQ(r.utf8(), "J\xc3\xbcrgen");  // utf8 fields carry the name as typed
    EXPECT_EQ(r.time(), std::make_tuple(2451545u, 43'200'000u, 1u));  // time on
    EXPECT_EQ(r.utf8(), "");
    EXPECT_EQ(r.utf8(), "Q0OPR");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.utf8(), "");
    EXPECT_TRUE(r.atEnd());
}

TEST(LoggerMessages, LoggedAdifAndClose) {
    const logger::Bytes adif = logger::loggedAdif("<EOH>\n<CALL:4>K1AB <EOR>\n");
    Reader r(adif);
    r.header(logger::LoggedAdif);
    EXPECT_EQ(r.utf8(), "<EOH>\n<CALL:4>K1AB <EOR>\n");
    EXPECT_TRUE(r.atEnd());
    const logger::Bytes close = logger::close();
    Reader c(close);
    c.header(logger::Close);
    EXPECT_TRUE(c.atEnd());
}

TEST(LoggerMessages, TimesBeforeMidnightAndBeforeTheEpoch) {
    logger::Bytes out;
    // The day must be rounded down, not towards zero: -1 belongs to the day before 2440588, the
    // Julian day of 1970-01-01, with 86'399 seconds gone.
    logger::putTime(out, -1);  // 1969-12-31 23:59:59
    Reader r(out);
    EXPECT_EQ(r.time(), std::make_tuple(2440587u, 86'399'000u, 1u));
}

}  // namespace
}  // namespace varda
