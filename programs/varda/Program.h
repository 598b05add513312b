#pragma once
// The terminal put together the one way the program runs it: the port and its pauses, the files of
// the working directory, the window, the port's wiring to the window and its device menu, the extras
// beside the window, and, where asked for, the snapshot and the stall hook. `main` makes one from the
// command line; the tests that run the whole program in their own process make one the same way.
#include <QString>

#include <array>
#include <memory>

#include "ground/FileSource.h"
#include "port/CommPortDriver.h"
#include "port/TimedPauser.h"
#include "window/TForm1.h"

class QSettings;

namespace varda {

class Extras;
class Snapshot;

struct ProgramOptions {
    std::array<QString, 4> ports;  // --comN: the device for this run, else the one remembered
    bool noVersionBox = false;
    QString snapshot;   // --snapshot: a file kept up to date with what the window shows
    QString logFolder;  // --log: the received-text log's folder for this run
};

class Program {
public:
    // `settings`: the per-user settings (port assignments, the extras' choices); it must outlive this.
    Program(const ProgramOptions& options, QSettings& settings);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Runs the start-up sequence on the window's thread; it shows the window when it ends, after its
    // paced waits on the 100 ms tick.
    void start();

    TForm1& window() { return m_form; }
    CommPortDriver& port() { return m_port; }
    Extras& extras() { return *m_extras; }

private:
    CommPortDriver m_port;
    TimedPauser m_pauser{m_port};
    WorkingDirectoryFiles m_files;
    TForm1 m_form;
    std::unique_ptr<Snapshot> m_snapshot;
    std::unique_ptr<Extras> m_extras;
};

}  // namespace varda
