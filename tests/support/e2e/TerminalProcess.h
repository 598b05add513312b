#pragma once
// The real `varda` program in a working directory of its own, offscreen or on a given X display,
// writing its window snapshot; the test reads what the window shows and how much processor time the
// program used.
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace varda::e2e {

// A parsed window snapshot: "key=value" lines, then the received text: the finished lines from the
// snapshot's lines file, and the current line after "OUTPUT:".
struct WindowView {
    std::map<std::string, std::string> values;
    std::vector<std::string> output;
    std::string get(const std::string& key) const;
    bool has(const std::string& key) const { return values.count(key) != 0; }
};

struct Launch {
    // The X display to show the window on (":N"); empty runs it on the offscreen platform.
    std::string display;
    // Without the snapshot, view() and waitFor() see nothing: the caller learns from the line.
    bool snapshot = true;
};

class TerminalProcess {
public:
    // Starts the program with the arguments in `workDir`; --no-version-box and (unless the launch says
    // otherwise) --snapshot are added.
    TerminalProcess(const std::string& workDir, std::vector<std::string> args, const Launch& launch = {});
    ~TerminalProcess();
    TerminalProcess(const TerminalProcess&) = delete;
    TerminalProcess& operator=(const TerminalProcess&) = delete;

    bool running();
    WindowView view() const;
    // Polls the snapshot until the condition holds; returns the last view either way.
    bool waitFor(const std::function<bool(const WindowView&)>& condition, std::chrono::milliseconds limit,
                 WindowView* last = nullptr) const;
    // User plus system processor time used so far, in seconds.
    double cpuSeconds() const;
    pid_t pid() const { return m_pid; }
    std::string stderrText() const;

private:
    std::string m_snapshot;
    std::string m_stderr;
    pid_t m_pid = -1;
};

// A fresh directory under the system's temporary directory with the given files in it; it goes, with
// whatever the program wrote there, when the object does.
class WorkDir {
public:
    using Files = std::map<std::string, std::string>;  // name, content

    explicit WorkDir(const Files& files);
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace varda::e2e
