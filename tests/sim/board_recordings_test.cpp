// The regression set of recordings (tests/sim/recordings), each decoded by the board's receiver as
// the board runs it on a sound card: tuned to the listening frequency, AFC and squelch on, the
// audio in blocks of 512 samples. Each must give its text within the character error rate stated
// in the table; the recording without an over must give nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sim/board/Receiver.h"
#include "sim/board/WavReader.h"
#include "tests/sim/recordings/Recordings.h"
#include "tests/sim/support/Loopback.h"

namespace varda::sim {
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
    const WavReadResult file = readWav(path);
    ASSERT_TRUE(file.ok) << path << ": " << file.error;
    ASSERT_EQ(file.recording.sampleRate, 8000u) << path;

    Receiver receiver;
    PskDemodulator& demodulator = receiver.demodulator();
    demodulator.setMode(r.mode.mode);
    demodulator.setBaud(31.25 * r.mode.rateScale);
    demodulator.setFrequency(recordings::kListenHz);
    demodulator.setAfc(true);
    demodulator.setSquelch(true);
    std::string received;
    receiver.onText = [&](std::uint8_t c) { received.push_back(static_cast<char>(c)); };
    const std::vector<float>& audio = file.recording.samples;
    for (std::size_t at = 0; at < audio.size(); at += recordings::kBlock) {
        receiver.process(audio.data() + at, std::min(recordings::kBlock, audio.size() - at));
    }

    const std::string expected = asReceived(r.text);
    EXPECT_LE(characterErrorRate(expected, received), r.maxCer) << r.name << "\n expected: " << expected << "\n received: " << received;
}

INSTANTIATE_TEST_SUITE_P(Set, Recordings, ::testing::ValuesIn(recordings::kRecordings),
                         [](const ::testing::TestParamInfo<Recording>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace varda::sim
