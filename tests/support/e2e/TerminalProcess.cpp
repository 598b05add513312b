/*
 * Runs the program under test as a child process and reads back what it reports. WorkDir creates
 * the directory the child runs in, so it has to outlive the process that uses it. The constructor
 * forks, prepares the environment and execs. From then on the parent learns about the child only
 * through files in that directory, its process status and /proc. waitFor() is a loop around
 * view(), which parses the snapshot afresh on each call. running() and the destructor share m_pid,
 * which is positive only while a child remains to be reaped.
 */
#include "tests/support/e2e/TerminalProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef VARDA_BINARY
#error "VARDA_BINARY must name the program under test"
#endif

namespace varda::e2e {

// An absent key gives a visible marker rather than an empty string, so it cannot be mistaken for a
// key whose value is empty.
std::string WindowView::get(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? std::string("<missing>") : it->second;
}

WorkDir::WorkDir(const Files& files) {
    std::string pattern = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                          "/varda-e2e-XXXXXX";
    // mkdtemp replaces the trailing X characters in place, so the buffer must be writable and
    // holds the real path only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    for (const auto& [name, content] : files) {
        // A name may carry folders ("config/varda/varda.conf"): they are made too.
        const std::filesystem::path path = std::filesystem::path(m_path) / name;
        // For a plain file name the parent is the directory just made, and the call changes
        // nothing.
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so each file is complete before
        // the constructor returns.
        std::ofstream(path, std::ios::binary) << content;
    }
}

WorkDir::~WorkDir() {
    std::error_code ignored;  // a directory that cannot be removed must not end the test run
    std::filesystem::remove_all(m_path, ignored);
}

TerminalProcess::TerminalProcess(const std::string& workDir, std::vector<std::string> args, const Launch& launch)
    : m_snapshot(workDir + "/window.snapshot"), m_stderr(workDir + "/stderr.txt") {
    // Both insertions go to the front, so this one must come first: the result is program,
    // --no-version-box, --snapshot, its path, then the caller's arguments.
    if (launch.snapshot) args.insert(args.begin(), {"--snapshot", m_snapshot});
    // Another build of the program may stand in, for comparing two builds with the same benchmark.
    const char* other = std::getenv("VARDA_PROGRAM");
    args.insert(args.begin(), {other && *other ? other : VARDA_BINARY, "--no-version-box"});
    const std::string configHome = workDir + "/config";
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        // The child leaves with _exit on failure, so it neither runs the parent's exit handlers
        // nor flushes its copied stdio buffers.
        if (chdir(workDir.c_str()) != 0) _exit(127);
        if (launch.display.empty()) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        } else {
            // An inherited platform setting would otherwise override the choice of display.
            unsetenv("QT_QPA_PLATFORM");
            setenv("DISPLAY", launch.display.c_str(), 1);
        }
        // Devices remembered by whoever runs the tests stay out of them.
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        if (FILE* err = std::freopen(m_stderr.c_str(), "w", stderr); err == nullptr) _exit(127);
        // The pointers borrow the strings in args, which must not change before execv; the null
        // entry ends the list.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; the parent sees this as a child that has ended.
        _exit(127);
    }
}

TerminalProcess::~TerminalProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // Up to 50 polls 20 ms apart give the program about one second to end by itself before it
        // is killed.
        for (int i = 0; i < 50; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(m_pid, SIGKILL);
        // SIGKILL cannot be ignored, so this blocking wait ends and leaves no zombie.
        waitpid(m_pid, nullptr, 0);
    }
}

bool TerminalProcess::running() {
    // A pid of -1 would make waitpid collect any child of the test process.
    if (m_pid <= 0) return false;
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        // Once reaped, the number may be reused by the system; forgetting it keeps the destructor
        // from signalling a stranger.
        m_pid = -1;
        return false;
    }
    return true;
}

// A snapshot that does not exist yet yields an empty view, so callers can poll from the moment of
// launch.
WindowView TerminalProcess::view() const {
    WindowView v;
    std::ifstream in(m_snapshot, std::ios::binary);
    std::string line;
    std::vector<std::string> current;
    bool inOutput = false;
    while (std::getline(in, line)) {
        // Tested first, because received text may itself contain '=' or read like a key.
        if (inOutput) {
            current.push_back(line);
        } else if (line == "OUTPUT:") {
            inOutput = true;
        } else if (auto eq = line.find('='); eq != std::string::npos) {
            // Only the first '=' separates: "a=b=c" gives key "a" and value "b=c".
            v.values[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    // The finished lines the snapshot counts come from its lines file, which only grows; what lies
    // beyond the count was written after the snapshot.
    const std::size_t finished = v.has("output.lines") ? std::stoul(v.get("output.lines")) : 0;
    // With output.lines=3 and five lines in the file, the first three are taken and the current
    // line follows as the fourth.
    std::ifstream lines(m_snapshot + ".lines", std::ios::binary);
    while (v.output.size() < finished && std::getline(lines, line)) v.output.push_back(line);
    v.output.insert(v.output.end(), current.begin(), current.end());
    return v;
}

// The condition is tested at least once, even with a limit of zero. The steady clock keeps the
// limit independent of changes to the system time.
bool TerminalProcess::waitFor(const std::function<bool(const WindowView&)>& condition, std::chrono::milliseconds limit,
                              WindowView* last) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    WindowView v;
    do {
        v = view();
        if (condition(v)) {
            if (last) *last = v;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    if (last) *last = v;
    return false;
}

double TerminalProcess::cpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name (which is in parentheses and may hold blanks): utime is the 14th
    // field of the line, stime the 15th.
    const auto close = content.rfind(')');
    // No stat content, as after running() has reaped the child, counts as no time used.
    if (close == std::string::npos) return 0.0;
    // Skipping the parenthesis and the blank puts the state letter first, which is field 3, hence
    // the loop's start.
    std::istringstream rest(content.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    // Both counts are in clock ticks: 250 ticks at 100 per second are 2.5 s.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string TerminalProcess::stderrText() const {
    std::ifstream in(m_stderr);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace varda::e2e
