#pragma once
// The window with everything the program gives it (port, pauser, files, the port's wiring), on port 2
// mapped to the device or network address given: the real window against a real board's line, in the
// test's own process so the test can press its buttons.
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>

#include <memory>
#include <string>

#include "app/Terminal.h"
#include "app/qt/CommPortDriver.h"
#include "app/qt/PortWiring.h"
#include "app/qt/TForm1.h"
#include "app/qt/TimedPauser.h"
#include "ground/FileSource.h"

namespace varda::e2e {

struct Station {
    CommPortDriver port;
    TimedPauser pauser{port};
    WorkingDirectoryFiles files;
    QSettings settings{QStringLiteral("ports.conf"), QSettings::IniFormat};
    std::unique_ptr<TForm1> window;

    explicit Station(const std::string& device) {
        port.mapPort(2, QString::fromStdString(device));
        window = std::make_unique<TForm1>(port, pauser, files);
        window->setSkipStartupMessages(true);
        connectPort(port, *window, settings);
    }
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
