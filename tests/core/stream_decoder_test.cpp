// The receive stream decoder: text and frames split out of the byte stream, fed byte by byte, with its
// state carried across receive events.
#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

#include <string>
#include <vector>

#include "link/StreamDecoder.h"

namespace varda {
namespace {

// Writes each item the decoder completes as one word, so a case reads as the sequence it expects.
class RecordingSink final : public DecoderSink {
public:
    std::vector<std::string> items;
    std::vector<int> levelBins;  // bins of the spectrum levels, in the order handed out
    // Runs parallel to levelBins: entry i of both comes from the same call.
    std::vector<std::uint8_t> levels;

    void receiveTextByte(std::uint8_t b) override { items.push_back("text:" + std::to_string(b)); }
    void answerTxPoll() override { items.push_back("txpoll"); }
    void answerCommandPoll() override { items.push_back("cmdpoll"); }
    void applyStatusFrame(std::uint8_t hi, std::uint8_t lo, std::uint8_t flags) override {
        items.push_back("status:" + std::to_string(hi) + "," + std::to_string(lo) + "," + std::to_string(flags));
    }
    void showIdentification(std::uint8_t b) override { items.push_back("ident:" + std::to_string(b)); }
    void drawNeedle(std::uint8_t sample) override { items.push_back("needle:" + std::to_string(sample)); }
    // Levels stay out of items, so a whole spectrum frame shows there as the single word that
    // drawSpectrumFrame adds.
    void storeSpectrumLevel(int bin, std::uint8_t level) override {
        levelBins.push_back(bin);
        levels.push_back(level);
    }
    void drawSpectrumFrame() override { items.push_back("spectrum"); }
};

struct DecoderCase {
    std::string name;
    std::vector<std::vector<std::uint8_t>> events;  // bytes of successive receive events
    std::vector<std::string> expected;
};

std::ostream& operator<<(std::ostream& os, const DecoderCase& c) { return os << c.name; }

class DecoderTable : public ::testing::TestWithParam<DecoderCase> {};

// The decoder gets no sign of where one event ends and the next begins, so an escape or a
// half-read frame has to survive in its state, and an empty event changes nothing.
TEST_P(DecoderTable, HandsOutItemsInOrder) {
    TerminalState state = runningState();
    RecordingSink sink;
    StreamDecoder decoder(state, sink);
    for (const auto& event : GetParam().events) {
        for (std::uint8_t b : event) decoder.feed(b);
    }
    EXPECT_EQ(sink.items, GetParam().expected) << GetParam().name;
}

// A 0 announces a type byte: 1 and 2 are polls, 3 opens a three-byte status body, 4 a one-byte
// identification body, and a type outside 1 to 5 is itself the needle sample. Body bytes are taken
// by count, not by value: in 0, 3, 1, 2, 0 the last 0 completes the status frame, so the 2 that
// follows is text and not a command poll.
INSTANTIATE_TEST_SUITE_P(
    Stream, DecoderTable,
    ::testing::Values(
        DecoderCase{"TextOnly", {{'H', 'i'}}, {"text:72", "text:105"}},
        DecoderCase{"Polls", {{0, 1, 0, 2}}, {"txpoll", "cmdpoll"}},
        DecoderCase{"ZeroZeroIsPhaseSampleThenText", {{0, 0, 'A'}}, {"needle:0", "text:65"}},
        DecoderCase{"EscapeAtEventEnd", {{'A', 0}, {2, 'B'}}, {"text:65", "cmdpoll", "text:66"}},
        DecoderCase{"StatusWithZeroBody", {{0, 3, 0, 0, 0}}, {"status:0,0,0"}},
        DecoderCase{"StatusSplitAcrossEvents", {{0, 3, 0x0F}, {0xA0}, {}, {0x85, 'x'}},
                    {"status:15,160,133", "text:120"}},
        DecoderCase{"IdentificationThenText", {{0, 4, 7, 'O', 'K'}}, {"ident:7", "text:79", "text:75"}},
        DecoderCase{"IdentificationBodyZero", {{0, 4, 0, 0, 1}}, {"ident:0", "txpoll"}},
        DecoderCase{"TypeSixMovesNeedle", {{0, 6}}, {"needle:6"}},
        DecoderCase{"TypeTwoFiftyFive", {{0, 255, 0, 128}}, {"needle:255", "needle:128"}},
        DecoderCase{"MixedInOneEvent", {{'a', 0, 1, 'b', 0, 3, 1, 2, 3, 13, 0, 200, 0, 2}},
                    {"text:97", "txpoll", "text:98", "status:1,2,3", "text:13", "needle:200", "cmdpoll"}},
        DecoderCase{"PollTypeInsideStatusBodyIsData", {{0, 3, 1, 2, 0}, {2}}, {"status:1,2,0", "text:2"}},
        DecoderCase{"NothingForAnOpenFrame", {{0, 3, 9}}, {}}),
    test::CaseName{});

TEST(StreamDecoder, SpectrumSplitOverThreeEventsIsHandedOverAndDrawnOnce) {
    TerminalState state = runningState();
    RecordingSink sink;
    StreamDecoder decoder(state, sink);
    std::vector<std::uint8_t> body(512);
    // The values run through 0 to 255 twice, so the body also contains pairs that mean something
    // outside a frame, such as 0 and 1 at indexes 256 and 257, which would be a transmit poll.
    for (int i = 0; i < 512; ++i) body[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 256);
    body[0] = 0;  // zeros inside the body are data
    body[1] = 0;

    decoder.feed(0);
    decoder.feed(5);
    for (int i = 0; i < 200; ++i) decoder.feed(body[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(sink.items.empty());
    // These 311 bytes bring the body to 511, one short of complete, so drawing must still be held
    // back.
    for (int i = 200; i < 511; ++i) decoder.feed(body[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(sink.items.empty());
    EXPECT_EQ(state.frameByteCount, 511);
    // The 512th byte both completes the body and triggers the draw; the Z after it must come out
    // as text, which shows that the frame closed neither early nor late.
    decoder.feed(body[511]);
    decoder.feed('Z');

    EXPECT_EQ(sink.items, (std::vector<std::string>{"spectrum", "text:90"}));
    EXPECT_EQ(sink.levels, body) << "every level as it came, zeros included";
    // The size is asserted first because the loop below indexes levelBins without a bounds check.
    ASSERT_EQ(sink.levelBins.size(), 512U);
    for (int bin = 0; bin < 512; ++bin) ASSERT_EQ(sink.levelBins[static_cast<std::size_t>(bin)], bin);
    EXPECT_EQ(state.frameByteCount, 512) << "the count stays until the next spectrum type byte";
    EXPECT_FALSE(state.inFrame);
}

// An identification has a single body byte and closes without touching frameByteCount. The count
// is preset to 512, the value a finished spectrum leaves behind, so either a reset or an increment
// would be noticed.
TEST(StreamDecoder, IdentificationLeavesTheSharedCountAlone) {
    TerminalState state = runningState();
    RecordingSink sink;
    StreamDecoder decoder(state, sink);
    state.frameByteCount = 512;
    for (std::uint8_t b : {0, 4, 7}) decoder.feed(b);
    EXPECT_EQ(state.frameByteCount, 512);
}

}  // namespace
}  // namespace varda
