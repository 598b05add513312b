// A recording in place of the band: a mono WAV file at any common rate, played through the replay
// port, reaches the board's receiver, and the text comes out of the board as it does from the air.
// The recordings are made the way they will be met: by the board's own recorder (what it heard while
// it sent an over), and by a transmitter sounding at the file's own rate.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "host/ReplayPort.h"
#include "host/WavWriter.h"
#include "modem/PskModulator.h"
#include "tests/sim/board_support/ScriptedTerminal.h"
#include "tests/support/CaseName.h"

namespace varda::host {

using namespace board;
using namespace modem;
using namespace protocol;
namespace {

namespace fs = std::filesystem;

const std::string kText = "cq cq de q0rec q0rec pse k\r";

struct ScratchFile {
    explicit ScratchFile(const std::string& name)
        : path((fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".wav")).string()) {}
    ~ScratchFile() { std::remove(path.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    std::string path;
};

// What the board heard while it sent kText at 1000 Hz on a quiet band, as --wav records it.
std::vector<float> boardsOwnRecording() {
    board::test::BoardOnBand rig;
    board::test::ScriptedTerminal terminal(rig.board);
    terminal.recordAudio = true;
    terminal.queueCommand(cmdTx);
    terminal.queueTxText(kText);
    terminal.queueTxReply({0, cmdRx});
    terminal.run(20.0);
    EXPECT_FALSE(rig.board.onAir());
    return terminal.audio;
}

// kText from a transmitter at `rate`, a second of silence before and after.
std::vector<float> sounded(std::uint32_t rate) {
    ModulatorConfig config;
    config.sampleRate = rate;
    config.frequency = 1000.0;
    PskModulator modulator(config);
    std::deque<std::uint8_t> left(kText.begin(), kText.end());
    modulator.nextChar = [&]() -> std::optional<std::uint8_t> {
        if (left.empty()) return std::nullopt;
        const std::uint8_t c = left.front();
        left.pop_front();
        return c;
    };
    std::vector<float> audio(rate, 0.0f);
    modulator.key(true);
    std::vector<float> block(rate / 100);
    while (modulator.active() && audio.size() < 60u * rate) {
        if (left.empty() && modulator.keyed()) modulator.key(false);
        std::fill(block.begin(), block.end(), 0.0f);
        modulator.addTo(block.data(), block.size());
        audio.insert(audio.end(), block.begin(), block.end());
    }
    audio.insert(audio.end(), rate, 0.0f);
    return audio;
}

struct NoPushToTalk : PushToTalk {
    void setKeyed(bool) override {}
};

struct ReplayCase {
    std::string name;
    std::uint32_t rate;
    bool boardsOwn;
};

class Replay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(Replay, TheTextComesOutOfTheBoardAndThePortEnds) {
    const ReplayCase& c = GetParam();
    ScratchFile file("replay_" + c.name);
    {
        WavWriter wav;
        ASSERT_TRUE(wav.open(file.path, c.rate));
        wav.write(c.boardsOwn ? boardsOwnRecording() : sounded(c.rate));
    }
    ReplayPort port;
    ASSERT_TRUE(port.open(file.path)) << port.error();
    EXPECT_EQ(port.fileRate(), c.rate);
    NoPushToTalk ptt;
    Board board(port, ptt);
    board::test::ScriptedTerminal terminal(board);
    board.start();
    terminal.queueCommand(cmdDcdOn);  // no text from the noise around the over
    int blocks = 0;
    for (; port.microsUntilReady() >= 0 && blocks < 100 * 120; ++blocks) terminal.run(0.01);
    EXPECT_NE(terminal.text.find(kText), std::string::npos) << terminal.text;
    EXPECT_LT(port.microsUntilReady(), 0) << "the port ends with the recording";
    EXPECT_NE(port.error().find("ended"), std::string::npos) << port.error();
}

INSTANTIATE_TEST_SUITE_P(Recordings, Replay,
                         ::testing::Values(ReplayCase{"BoardsOwnRecording", 8000, true},
                                           ReplayCase{"At8kHz", 8000, false},
                                           ReplayCase{"At16kHz", 16000, false},
                                           ReplayCase{"At44k1Hz", 44100, false},
                                           ReplayCase{"At48kHz", 48000, false}),
                         varda::test::CaseName{});

// Little-endian header fields, written out by hand so the reader is checked against the format, not
// against the writer.
void put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::string wavBytes(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                     const std::string& data) {
    std::string fmt;
    put(fmt, format, 2);
    put(fmt, channels, 2);
    put(fmt, rate, 4);
    put(fmt, rate * channels * bits / 8, 4);
    put(fmt, static_cast<std::uint32_t>(channels * bits / 8), 2);
    put(fmt, bits, 2);
    std::string out = "RIFF";
    put(out, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()), 4);
    out += "WAVEfmt ";
    put(out, static_cast<std::uint32_t>(fmt.size()), 4);
    out += fmt + "data";
    put(out, static_cast<std::uint32_t>(data.size()), 4);
    return out + data;
}

struct FileCase {
    std::string name;
    std::string bytes;    // none: no file at all
    std::string refused;  // empty: the file plays; else what error() says
};

class ReplayFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(ReplayFile, IsPlayedOrRefusedWithTheReason) {
    const FileCase& c = GetParam();
    ScratchFile file("replay_file_" + c.name);
    if (!c.bytes.empty()) std::ofstream(file.path, std::ios::binary) << c.bytes;
    ReplayPort port;
    const bool opened = port.open(file.path);
    if (c.refused.empty()) {
        ASSERT_TRUE(opened) << port.error();
        std::vector<float> rx(kBlockSamples, 1.0f);
        port.exchange(std::vector<float>(kBlockSamples), rx);
        EXPECT_FLOAT_EQ(rx[0], 0.5f);
        EXPECT_FLOAT_EQ(rx[1], -0.5f);
        return;
    }
    EXPECT_FALSE(opened);
    EXPECT_LT(port.microsUntilReady(), 0);
    EXPECT_NE(port.error().find(c.refused), std::string::npos) << port.error();
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReplayFile,
    ::testing::Values(FileCase{"Pcm16", wavBytes(1, 1, 8000, 16, std::string("\x00\x40\x00\xC0", 4)), ""},
                      FileCase{"Pcm8", wavBytes(1, 1, 8000, 8, std::string("\xC0\x40", 2)), ""},
                      FileCase{"Float32", wavBytes(3, 1, 8000, 32, std::string("\x00\x00\x00\x3F\x00\x00\x00\xBF", 8)), ""},
                      FileCase{"Stereo", wavBytes(1, 2, 8000, 16, std::string(8, '\0')), "mono"},
                      FileCase{"Pcm24", wavBytes(1, 1, 8000, 24, std::string(6, '\0')), "24-bit"},
                      FileCase{"NotAWavFile", "ID3 and then some", "not a WAV file"},
                      FileCase{"NoData", wavBytes(1, 1, 8000, 16, "").substr(0, 36), "no audio data"},
                      FileCase{"Missing", "", "cannot read"}),
    varda::test::CaseName{});

}  // namespace
}  // namespace varda::host
