// A CQ click on canned files of different sizes, read from disk as the program reads them: a file far
// longer than the ring must cost the click no more than one that just fills it. "vs_small" is the
// click's processor time against a click on a one-line file, measured beside it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "ground/Context.h"
#include "ground/FileSource.h"
#include "ground/TerminalState.h"
#include "tests/support/Fakes.h"
#include "transmit/Macros.h"

namespace {

namespace fs = std::filesystem;

// A folder per file size, each holding a cq.txt of that many bytes; gone when the process ends.
class CannedFolders {
public:
    CannedFolders() {
        std::string pattern = (fs::temp_directory_path() / "varda-canned-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_root = pattern;
    }
    ~CannedFolders() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    CannedFolders(const CannedFolders&) = delete;
    CannedFolders& operator=(const CannedFolders&) = delete;

    fs::path folder(std::size_t bytes) {
        const fs::path dir = m_root / std::to_string(bytes);
        if (!fs::exists(dir / "cq.txt")) {
            fs::create_directories(dir);
            std::ofstream out(dir / "cq.txt", std::ios::binary);
            const std::string line = "cq cq de q0abc q0abc pse k\r\n";
            for (std::size_t written = 0; written < bytes; written += line.size()) {
                out.write(line.data(), static_cast<std::streamsize>(std::min(line.size(), bytes - written)));
            }
        }
        return dir;
    }

private:
    fs::path m_root;
};

CannedFolders& folders() {
    static CannedFolders instance;
    return instance;
}

// The terminal's canned-text clicks on the fakes, with the files from the working directory.
struct ClickRig {
    varda::test::LineLog log;
    varda::test::FakeForm form;
    varda::test::FakeSerial serial{log};
    varda::test::FakePauser pauser{log};
    varda::WorkingDirectoryFiles files;
    varda::TerminalState state = varda::runningState();
    varda::Context ctx{state, form, serial, pauser, files};
    varda::Macros macros{ctx};
};

constexpr std::size_t kSmallFile = 28;

// Processor seconds of one click on the one-line file, the best of a few runs of many clicks.
double smallClickSeconds() {
    static const double seconds = [] {
        fs::current_path(folders().folder(kSmallFile));
        ClickRig rig;
        constexpr int kClicks = 2000;
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            const std::clock_t start = std::clock();
            for (int i = 0; i < kClicks; ++i) rig.macros.CQButtonClick();
            best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / kClicks);
        }
        return best;
    }();
    return seconds;
}

void BM_CqClick(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const double small = smallClickSeconds();
    fs::current_path(folders().folder(bytes));
    ClickRig rig;
    for (auto _ : state) {
        rig.macros.CQButtonClick();
        benchmark::DoNotOptimize(rig.state.txWritePos);
    }
    // Seconds per click over the small file's seconds per click.
    state.counters["vs_small"] =
        benchmark::Counter(small, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// One line, a file that just fills the ring, one of twice that, and 50 MB.
BENCHMARK(BM_CqClick)->Arg(kSmallFile)->Arg(9999)->Arg(20000)->Arg(50 << 20);

}  // namespace
