// Frequency memories: record, recall, the erase on a second recall, and what re-arms a recall.
#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "control/ClickToTune.h"
#include "control/FrequencyMemories.h"
#include "display/Spectrum.h"
#include "tests/support/CaseName.h"
#include "tests/support/Fakes.h"

namespace varda {
namespace {

using Bytes = std::pair<int, int>;  // freqCmdHi, freqCmdLo

// Drives the frequency memories and click-to-tune with short scripts and compares what they leave
// in the terminal state. MemoryRig puts both on one test context, so a click made through clicks
// can re-arm a recall made through memories. run() executes a script word by word and collects the
// payloads sent; the parameterised test then checks that list, the memories, the last recalled
// number and the final payload. Members are built in declaration order, so spectrum must stand
// before clicks, which takes it.
struct MemoryRig : test::Rig {
    Spectrum spectrum{ctx};
    ClickToTune clicks{ctx, spectrum};
    FrequencyMemories memories{ctx};

    // Runs a script of operator actions: "F1234" a status frame with 1234 Hz, "R3" record into 3, "M3"
    // recall 3, "T100" a click on the wide spectrum at x 100, "A" on air. Returns the payload of every
    // set-frequency command stored on the way.
    std::vector<Bytes> run(const std::string& script) {
        std::vector<Bytes> sent;
        std::istringstream words(script);
        std::string word;
        while (words >> word) {
            // A word of one letter, such as A, gives n = 0; what follows the letter in a longer
            // word must begin with a number, or std::stoi throws.
            const int n = word.size() > 1 ? std::stoi(word.substr(1)) : 0;
            switch (word[0]) {
            case 'F': state.roundedTunedFreq = n; break;
            case 'R': memories.recordClick(n); break;
            case 'M': memories.recallClick(n); break;
            case 'A': state.onAir = true; break;
            case 'T':
                clicks.drawlines();
                clicks.setfreq(n);
                break;
            default: ADD_FAILURE() << "unknown step " << word;
            }
            if (state.pendingCommand == 3) sent.emplace_back(state.freqCmdHi, state.freqCmdLo);
            // Without this reset, a step that stores no command, such as an erasing M3, would
            // count the previous step's payload a second time.
            state.pendingCommand = 0;
        }
        return sent;
    }
};

struct MemoryCase {
    std::string name;
    std::string script;
    std::vector<Bytes> sent;
    // Entry 0 is memory 1. Empty braces fill the array with zeros, the value of an empty memory.
    std::array<int, kMemoryCount> memories;
    int lastRecalled;
    Bytes payload;  // after the script; 1, 2 when nothing was sent
};
std::ostream& operator<<(std::ostream& os, const MemoryCase& c) { return os << c.name; }

class Memories : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(Memories, RecallTunesAndASecondRecallErases) {
    const MemoryCase& c = GetParam();
    MemoryRig rig;
    // 1, 2 marks an untouched payload: M1 on an empty memory overwrites it with 0, 0, M2 leaves
    // it.
    rig.state.freqCmdHi = 1;
    rig.state.freqCmdLo = 2;
    EXPECT_EQ(rig.run(c.script), c.sent) << c.name;
    for (int m = 1; m <= kMemoryCount; ++m) {
        EXPECT_EQ(rig.state.freqMemory[static_cast<std::size_t>(m)], c.memories[static_cast<std::size_t>(m - 1)])
            << c.name << ": memory " << m;
    }
    EXPECT_EQ(rig.state.lastRecalledMemory, c.lastRecalled) << c.name;
    EXPECT_EQ(Bytes(rig.state.freqCmdHi, rig.state.freqCmdLo), c.payload) << c.name;
}

// A payload is the frequency as high and low byte: 1234 is 4 * 256 + 210. In RecordingDoesNotReArm
// memory 3 is still the last one recalled when 1500 goes into it, so the next M3 erases 1500
// unsent.
INSTANTIATE_TEST_SUITE_P(
    Scripts, Memories,
    ::testing::Values(
        MemoryCase{"RecordRecallEraseThenNothing", "F1234 R3 M3 M3 M3", {{4, 210}}, {}, 3, {4, 210}},
        MemoryCase{"EmptyMemory1SendsZero", "M1", {{0, 0}}, {}, 1, {0, 0}},
        MemoryCase{"EmptyMemory2SendsNothing", "M2", {}, {}, 2, {1, 2}},
        MemoryCase{"ClickToTuneReArmsTheRecall", "F1234 R3 M3 T100 M3", {{4, 210}, {3, 12}, {4, 210}},
                   {0, 0, 1234, 0, 0, 0}, 3, {4, 210}},
        MemoryCase{"ReleaseOnAirReArmsToo", "F1234 R3 M3 A T100 M3", {{4, 210}, {4, 210}}, {0, 0, 1234, 0, 0, 0}, 3,
                   {4, 210}},
        MemoryCase{"OtherRecallInBetween", "F1234 R3 F2000 R4 M3 M4 M3", {{4, 210}, {7, 208}, {4, 210}},
                   {0, 0, 1234, 2000, 0, 0}, 3, {4, 210}},
        MemoryCase{"RecordingDoesNotReArm", "F1234 R3 M3 F1500 R3 M3", {{4, 210}}, {}, 3, {4, 210}},
        MemoryCase{"RecordBeforeStatusIsEmpty", "R5 M5", {}, {}, 5, {1, 2}},
        MemoryCase{"RecordStoresNothingElse", "F1234 R6", {}, {0, 0, 0, 0, 0, 1234}, 0, {1, 2}}),
    test::CaseName{});

TEST(FrequencyMemories, MemoButtonOpensAndClosesTheBoxOnly) {
    MemoryRig rig;
    // A stored value lets an unwanted erase show.
    rig.state.freqMemory[2] = 1234;
    ASSERT_FALSE(rig.form.visible(Ctl::MEMBOX));
    rig.memories.MEMOClick();
    EXPECT_TRUE(rig.form.visible(Ctl::MEMBOX));
    rig.memories.MEMOClick();
    EXPECT_FALSE(rig.form.visible(Ctl::MEMBOX));
    EXPECT_EQ(rig.state.freqMemory[2], 1234);
    EXPECT_EQ(rig.state.pendingCommand, 0);
}

}  // namespace
}  // namespace varda
