// The WAV reader that replays recordings: what the band's writer wrote comes back sample for sample
// (to the 16-bit step), a file cut short by a killed writer gives what it holds, chunks it does not
// know are skipped, and anything not 16-bit PCM mono is refused with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/board/WavReader.h"
#include "sim/board/WavWriter.h"

namespace varda::sim {
namespace {

std::string tempPath(const std::string& name) { return (std::filesystem::temp_directory_path() / ("varda_wav_" + name)).string(); }

void put(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A file by hand: RIFF header, an optional chunk before "fmt ", the format, then "data" holding
// the samples 1000 and -1000 with the length `dataSize` says.
std::vector<std::uint8_t> handMade(std::uint16_t format, std::uint16_t channels, std::uint16_t bits, bool extraChunk, std::uint32_t dataSize) {
    std::vector<std::uint8_t> b;
    put(b, "RIFF");
    put32(b, 0);
    put(b, "WAVE");
    if (extraChunk) {
        put(b, "LIST");
        put32(b, 3);
        put(b, "abc");  // odd length, and its pad byte
    }
    put(b, "fmt ");
    put32(b, 16);
    put16(b, format);
    put16(b, channels);
    put32(b, 8000);
    put32(b, 8000u * channels * bits / 8);
    put16(b, static_cast<std::uint16_t>(channels * bits / 8));
    put16(b, bits);
    put(b, "data");
    put32(b, dataSize);
    put16(b, 1000);
    put16(b, static_cast<std::uint16_t>(-1000));
    return b;
}

// The first n bytes of a file.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t n) {
    bytes.resize(n);
    return bytes;
}

struct FileCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool ok;
};

class WavFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(WavFiles, ReadOrRefuse) {
    const FileCase& c = GetParam();
    const std::string path = tempPath(c.name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
    const WavReadResult r = readWav(path);
    std::filesystem::remove(path);
    ASSERT_EQ(r.ok, c.ok) << c.name << ": " << r.error;
    if (!c.ok) {
        EXPECT_FALSE(r.error.empty()) << c.name;
        return;
    }
    ASSERT_EQ(r.recording.samples.size(), 2u) << c.name;
    EXPECT_NEAR(r.recording.samples[0], 1000.0f / 32767.0f, 1e-6f) << c.name;
    EXPECT_NEAR(r.recording.samples[1], -1000.0f / 32767.0f, 1e-6f) << c.name;
    EXPECT_EQ(r.recording.sampleRate, 8000u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Files, WavFiles,
    ::testing::Values(FileCase{"plain", handMade(1, 1, 16, false, 4), true}, FileCase{"unknown_chunk_skipped", handMade(1, 1, 16, true, 4), true},
                      FileCase{"killed_writer_length_zero", handMade(1, 1, 16, false, 0), true},
                      FileCase{"stereo", handMade(1, 2, 16, false, 4), false}, FileCase{"float_samples", handMade(3, 1, 32, false, 4), false},
                      FileCase{"eight_bit", handMade(1, 1, 8, false, 4), false},
                      FileCase{"not_riff", std::vector<std::uint8_t>{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false},
                      FileCase{"cut_before_data", cut(handMade(1, 1, 16, false, 4), 36), false}),
    [](const ::testing::TestParamInfo<FileCase>& row) { return std::string(row.param.name); });

TEST(WavReader, GivesBackWhatTheBandsWriterWrote) {
    const std::string path = tempPath("round_trip.wav");
    std::vector<float> samples(3000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(0.9 * std::sin(0.01 * static_cast<double>(i)));
    {
        WavWriter w;
        ASSERT_TRUE(w.open(path));
        w.write(samples);
    }
    const WavReadResult r = readWav(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.recording.samples.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_NEAR(r.recording.samples[i], samples[i], 1.0f / 32767.0f) << "sample " << i;
}

TEST(WavReader, MissingFileIsRefused) {
    const WavReadResult r = readWav(tempPath("does_not_exist.wav"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

}  // namespace
}  // namespace varda::sim
