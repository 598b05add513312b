#pragma once
// The main window with the extras beside it, the way the program builds them, on the core's fakes: the
// per-user settings in a temporary file, the log's folder a temporary one unless the test gives one.
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include "extras/Extras.h"
#include "tests/support/qt/TestWindow.h"

namespace varda::test {

struct ExtrasWindow {
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("varda.conf")), QSettings::IniFormat};
    TestWindow window;
    std::unique_ptr<Extras> extras;

    // `logFolder` as `--log` gives it; empty for the remembered choice.
    explicit ExtrasWindow(const QString& logFolder = QString()) {
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        start(logFolder);
    }
    // The extras again on the same settings, as at the next start of the program.
    void start(const QString& logFolder = QString()) {
        extras.reset();
        extras = std::make_unique<Extras>(window.form, settings, logFolder);
    }
    Terminal& terminal() { return window.form.terminal(); }
    // One receive event and the screen updates after it, so the windows show what it brought.
    void receive(const std::vector<std::uint8_t>& bytes) {
        receiveOnly(bytes);
        window.form.showPending();
        extras->waterfall().showPending();
    }
    // One receive event alone: what it brings waits for the windows' own pace.
    void receiveOnly(const std::vector<std::uint8_t>& bytes) {
        terminal().CommPortDriver1ReceiveData(bytes.data(), static_cast<int>(bytes.size()));
    }
};

}  // namespace varda::test
