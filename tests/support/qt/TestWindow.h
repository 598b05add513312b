#pragma once
// The main window built in-process on the core's fakes: a serial line and pauser that log, files held
// in memory, the state of a completed start-up, and the 100 ms tick stopped so that a test decides
// when time passes.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <optional>

#include "app/Terminal.h"
#include "ground/ControlNames.h"
#include "tests/support/Fakes.h"
#include "window/FormControls.h"
#include "window/TForm1.h"

namespace varda::test {

struct TestWindow {
    LineLog log;
    FakeSerial serial{log};
    FakePauser pauser{log};
    FakeFiles files;
    TForm1 form{serial, pauser, files};

    TestWindow() {
        form.timer1().stop();
        form.terminal().state() = runningState();
    }

    TerminalState& state() { return form.terminal().state(); }

    template <class T = QWidget>
    T* find(const QString& name) const {
        T* found = form.findChild<T*>(name);
        if (!found) qFatal("no control %s", qPrintable(name));
        return found;
    }

    // Shown and active, so that shortcuts and mouse events reach it as they reach the operator's window.
    bool showActive() {
        form.showWindow();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }
};

// The control of that given name.
inline Ctl ctlNamed(const QString& name) {
    const std::optional<Ctl> ctl = findControl(name.toStdString());
    if (!ctl) qFatal("no control named %s", qPrintable(name));
    return *ctl;
}

}  // namespace varda::test
