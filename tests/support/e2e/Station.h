#pragma once
// The whole program as `varda` puts it together (Program: port, pauses, files, window, the port's
// wiring and the extras), on port 2 mapped to the device or network address given: the real window
// against a real board's line, in the test's own process so the test can press its buttons. The
// per-user settings and the station folder are the station's own temporary ones, never the user's.
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

#include "app/Terminal.h"
#include "programs/varda/Program.h"

namespace varda::e2e {

struct Station {
    QTemporaryDir home;
    QSettings settings{home.filePath(QStringLiteral("varda.conf")), QSettings::IniFormat};
    std::unique_ptr<Program> program;
    TForm1* window = nullptr;
    CommPortDriver* port = nullptr;

    explicit Station(const std::string& device) {
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        ProgramOptions options;
        options.ports[1] = QString::fromStdString(device);
        options.noVersionBox = true;
        program = std::make_unique<Program>(options, settings);
        window = &program->window();
        port = &program->port();
    }
    // The start-up sequence, as the program runs it.
    void start() { program->start(); }
    TerminalState& state() { return window->terminal().state(); }
    QString panel(int n) const { return QString::fromStdString(window->panelText(n)); }
    QString output() const { return find<QPlainTextEdit>("OUTPUT")->toPlainText(); }
    template <class T = QWidget>
    T* find(const char* name) const {
        return window->findChild<T*>(QLatin1String(name));
    }
    void clickSpectrum(int x) {
        QTest::mousePress(find("Spektrum"), Qt::LeftButton, {}, QPoint(x, 70));
        QTest::mouseRelease(find("Spektrum"), Qt::LeftButton, {}, QPoint(x, 70));
    }
};

}  // namespace varda::e2e
