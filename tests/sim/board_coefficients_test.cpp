// The coefficient files the repository's script makes: read the way the terminal reads them, they hold
// the count the board expects for every rate, a symmetric unit-gain pulse, and the board takes them
// as its receive filter (or keeps its own when the RRC filter is off).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

#include <unistd.h>

#include "board/Board.h"
#include "board/RateTable.h"
#include "ground/LineNames.h"
#include "link/CoefficientFile.h"
#include "tests/support/CaseName.h"
#include "tests/sim/board_support/ScriptedTerminal.h"

namespace varda::board {

using namespace band;
using namespace modem;
using namespace protocol;
namespace {

namespace fs = std::filesystem;

// Runs tools/make_coefficients.py once into a fresh directory, removed again when the tests end.
struct GeneratedDir {
    GeneratedDir() {
        const fs::path root = VARDA_SOURCE_DIR;
        path = fs::temp_directory_path() / ("board_coefficients_" + std::to_string(::getpid()));
        fs::remove_all(path);
        const std::string command =
            "python3 '" + (root / "tools" / "make_coefficients.py").string() + "' --out '" + path.string() + "' >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    ~GeneratedDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    GeneratedDir(const GeneratedDir&) = delete;
    GeneratedDir& operator=(const GeneratedDir&) = delete;
    fs::path path;
};

const fs::path& generatedDir() {
    static const GeneratedDir dir;
    return dir.path;
}

CoefficientFile readGenerated(std::string_view name) {
    std::ifstream in(generatedDir() / name, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << name;
    return parseCoefficientFile(std::move(bytes));
}

TEST(CoefficientFiles, HoldTheCountTheBoardExpectsAndAUnitGainPulse) {
    for (const SymbolRate& rate : kSymbolRates) {
        const std::string_view name = findRateNames(rate.code)->coefficientFile;
        SCOPED_TRACE(std::string(name));
        const CoefficientFile file = readGenerated(name);
        ASSERT_TRUE(file.ok()) << file.error;
        // Exactly the expected count: a stray line end after the last number would add a 0.0.
        ASSERT_EQ(file.values.size(), kTapsPerFile);
        const auto& h = file.values;
        for (std::size_t i = 0; i < h.size() / 2; ++i) EXPECT_FLOAT_EQ(h[i], h[h.size() - 1 - i]) << "tap " << i;
        EXPECT_NEAR(std::accumulate(h.begin(), h.end(), 0.0), 1.0, 1e-6);
        EXPECT_EQ(std::max_element(h.begin(), h.end()) - h.begin(), static_cast<std::ptrdiff_t>(h.size() / 2));
        // Root-raised-cosine with roll-off 1: h(t) = 4 cos(2 pi t) / (pi (1 - 16 t^2)), positive half a
        // symbol out (16 samples per symbol: tap +8) and negative one symbol out (tap +16).
        EXPECT_GT(h[h.size() / 2 + 8], 0.0f);
        EXPECT_LT(h[h.size() / 2 + 16], 0.0f);
    }
}

struct UploadCase {
    std::string name;
    std::uint8_t rateCode;
    bool rrcOff;
    bool expectInUse;
};

class CoefficientUpload : public ::testing::TestWithParam<UploadCase> {};

TEST_P(CoefficientUpload, BecomesTheReceiveFilter) {
    const UploadCase& c = GetParam();
    const std::optional<SymbolRate> rate = findRate(c.rateCode);
    ASSERT_TRUE(rate);
    const CoefficientFile file = readGenerated(findRateNames(c.rateCode)->coefficientFile);
    ASSERT_TRUE(file.ok());
    std::vector<std::uint8_t> reply{0, c.rateCode};
    for (float v : file.values) {
        const auto bytes = coefficientBytes(v);
        reply.insert(reply.end(), bytes.begin(), bytes.end());
    }
    test::BoardOnBand rig;
    Board& board = rig.board;
    test::ScriptedTerminal terminal(board);
    if (c.rrcOff) terminal.queueCommand(cmdRrcOff);
    terminal.queueCommandReply(reply);
    terminal.run(1.0);
    ASSERT_FALSE(terminal.repliesPending());
    EXPECT_EQ(board.modem().rateScale, rate->rateScale);
    EXPECT_EQ(board.modem().matchedFilterInUse, c.expectInUse);
    EXPECT_TRUE(terminal.log.empty()) << terminal.log.front();
}

INSTANTIATE_TEST_SUITE_P(Rates, CoefficientUpload,
                         ::testing::Values(UploadCase{"Varda16", cmdRate16, false, true},
                                           UploadCase{"Varda21", cmdRate21, false, true},
                                           UploadCase{"Psk31", cmdRate31, false, true},
                                           UploadCase{"Varda42", cmdRate42, false, true},
                                           UploadCase{"Varda62", cmdRate62, false, true},
                                           UploadCase{"Varda124", cmdRate124, false, true},
                                           UploadCase{"RrcOffKeepsTheBoardsOwnFilter", cmdRate31, true, false}),
                         varda::test::CaseName{});

}  // namespace
}  // namespace varda::board
