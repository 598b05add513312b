// rigctld's replies to "f", fed byte by byte as a socket delivers them.
#include <gtest/gtest.h>

#include <vector>

#include "logbook/RigReply.h"
#include "tests/support/CaseName.h"

namespace varda {
namespace {

struct ReplyCase {
    std::string name;
    std::string bytes;
    RigReply::Kind kind;
    // Rows that expect Garbage leave both numbers at zero, so they also require that a rejected
    // line carries no half-read value.
    std::int64_t hz = 0;
    int code = 0;
};
std::ostream& operator<<(std::ostream& os, const ReplyCase& c) { return os << c.name; }
class RigReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(RigReplies, ParseOneLine) {
    const ReplyCase& c = GetParam();
    RigReplyParser parser;
    std::vector<RigReply> replies;
    // Replies are gathered over the whole line, line end included, so one given early or a second
    // one for the "\r\n" pair changes the count.
    for (const char b : c.bytes) {
        if (auto r = parser.feed(b)) replies.push_back(*r);
    }
    // Must stop the test here, because replies[0] is read next and does not exist when the parser
    // stayed silent.
    ASSERT_EQ(replies.size(), 1u) << c.name;
    EXPECT_EQ(replies[0].kind, c.kind) << c.name;
    EXPECT_EQ(replies[0].hz, c.hz) << c.name;
    EXPECT_EQ(replies[0].code, c.code) << c.name;
}

// Microwave needs more than 32 bits, while Overflow has more digits than the 19 a signed 64-bit
// integer can hold. "RPRT 0" names no error, so it counts as garbage, as do zero and negative
// frequencies.
INSTANTIATE_TEST_SUITE_P(
    Lines, RigReplies,
    ::testing::Values(ReplyCase{"Hertz", "14070000\n", RigReply::Frequency, 14'070'000},
                      ReplyCase{"WithFraction", "7040000.000000\n", RigReply::Frequency, 7'040'000},
                      ReplyCase{"CrLf", "3580000\r\n", RigReply::Frequency, 3'580'000},
                      ReplyCase{"Microwave", "10368100000\n", RigReply::Frequency, 10'368'100'000},
                      ReplyCase{"Error", "RPRT -1\n", RigReply::Error, 0, -1},
                      ReplyCase{"ErrorNotZero", "RPRT 0\n", RigReply::Garbage},
                      ReplyCase{"Empty", "\n", RigReply::Garbage},
                      ReplyCase{"Words", "hello\n", RigReply::Garbage},
                      ReplyCase{"Unit", "14070000 Hz\n", RigReply::Garbage},
                      ReplyCase{"Negative", "-14070000\n", RigReply::Garbage},
                      ReplyCase{"Zero", "0\n", RigReply::Garbage},
                      ReplyCase{"TooLong", std::string(200, '1') + "\n", RigReply::Garbage},
                      ReplyCase{"Overflow", "99999999999999999999999\n", RigReply::Garbage}),
    test::CaseName());

TEST(RigReplyParser, NoReplyBeforeTheLineEndsAndOneEachAfter) {
    RigReplyParser parser;
    // The four digits already form a valid number, but more may follow, so only the line end may
    // release a reply.
    for (const char b : std::string("1407")) EXPECT_FALSE(parser.feed(b));
    parser.reset();  // a reply cut off by a lost connection is dropped whole
    int count = 0;
    // Two lines go in without a reset between them: the parser has to start the second line by
    // itself.
    for (const char b : std::string("7040000\nRPRT -11\n")) count += parser.feed(b).has_value();
    EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace varda
