// The regression set of recordings (tests/sim/recordings), each decoded by the board's receiver as
// the board runs it on a sound card: tuned to the listening frequency, AFC and squelch on, the
// audio in blocks of 512 samples. Each must give its text within the character error rate stated
// in the table; the recording without an over must give nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "board/Receiver.h"
#include "host/WavReader.h"
#include "modem/SampleRate.h"
#include "tests/sim/recordings/Recordings.h"
#include "tests/support/Loopback.h"

namespace varda {
namespace {

using recordings::Recording;

}  // namespace

namespace recordings {
// A failing row names itself, not its bytes.
void PrintTo(const Recording& r, std::ostream* out) { *out << r.name; }
}  // namespace recordings

namespace {

class Recordings : public ::testing::TestWithParam<Recording> {};

TEST_P(Recordings, DecodesToItsText) {
    const Recording& r = GetParam();
    const std::string path = std::string(VARDA_RECORDINGS_DIR) + "/" + std::string(r.name) + ".wav";
    host::WavReader file;
    ASSERT_TRUE(file.open(path)) << path << ": " << file.error();
    ASSERT_EQ(static_cast<double>(file.sampleRate()), modem::kSampleRate) << path;
    std::vector<float> audio(static_cast<std::size_t>(60 * modem::kSampleRate));
    audio.resize(file.read(audio));

    board::Receiver receiver;
    modem::PskDemodulator& demodulator = receiver.demodulator();
    demodulator.setMode(r.mode.mode);
    demodulator.setBaud(31.25 * r.mode.rateScale);
    demodulator.setFrequency(recordings::kListenHz);
    demodulator.setAfc(true);
    demodulator.setSquelch(true);
    std::string received;
    receiver.onText = [&](std::uint8_t c) { received.push_back(static_cast<char>(c)); };
    for (std::size_t at = 0; at < audio.size(); at += recordings::kBlock) {
        receiver.process(audio.data() + at, std::min(recordings::kBlock, audio.size() - at));
    }

    const std::string expected = modem::asReceived(r.text);
    EXPECT_LE(modem::characterErrorRate(expected, received), r.maxCer) << r.name << "\n expected: " << expected << "\n received: " << received;
}

INSTANTIATE_TEST_SUITE_P(Set, Recordings, ::testing::ValuesIn(recordings::kRecordings),
                         [](const ::testing::TestParamInfo<Recording>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace varda
