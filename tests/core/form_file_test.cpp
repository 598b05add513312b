// The form file's events and the terminal's handlers: every handler a control event names is one the
// terminal has, and every handler of the terminal's table is run by some control. The window aborts
// on a name it cannot find; these catch it without building the window.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/HandlerTable.h"
#include "tests/support/FormFile.h"

namespace varda {
namespace {

TEST(FormFile, EveryEventNamesAHandlerOfTheTerminal) {
    for (const Ctl ctl : allControls()) {
        for (const auto& [event, name] : test::FormFile::mainWindow().control(ctl).handlers) {
            EXPECT_NE(findHandler(name), nullptr) << controlName(ctl) << " " << event << ": " << name;
        }
    }
}

TEST(FormFile, EveryHandlerOfTheTerminalIsRunByAControl) {
    std::set<std::string, std::less<>> named;
    for (const Ctl ctl : allControls()) {
        for (const auto& [event, name] : test::FormFile::mainWindow().control(ctl).handlers) named.insert(name);
    }
    for (const NamedHandler& handler : windowHandlers()) {
        EXPECT_TRUE(named.contains(handler.name)) << handler.name << " is run by no control of the form";
    }
}

}  // namespace
}  // namespace varda
