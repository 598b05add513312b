#include "programs/varda/PortWiring.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <array>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/Terminal.h"
#include "port/CommPortDriver.h"
#include "port/DeviceDialog.h"
#include "port/PortAssignments.h"
#include "window/FormControls.h"
#include "window/TForm1.h"

namespace varda {

namespace {

constexpr std::array<Ctl, CommPortDriver::kPorts> kPortEntries{Ctl::Com11, Ctl::Com21, Ctl::Com31, Ctl::Com41};

// The window shows what the line brought at most once per frame of the screen: a read that comes
// sooner after the last showing waits for the frame's end, and the reads behind it join it. The frame
// is the screen clock's, so one wake-up both takes the reads and paints them.
constexpr int kFrameMs = TForm1::kScreenPeriodMs;

void showPortState(const CommPortDriver& port, const TForm1& form, PortStatus& lastTold) {
    const FormControls& controls = form.controls();
    for (int n = 1; n <= CommPortDriver::kPorts; ++n) {
        controls.get<QAction>(kPortEntries[static_cast<std::size_t>(n - 1)])->setToolTip(port.devicePath(n));
    }
    const PortStatus status = port.status();
    controls.panel(7)->setToolTip(QStringLiteral("COM %1 stands for %2").arg(port.selectedPort()).arg(status.device));
    controls.panel(8)->setToolTip(portAdvice(status));
    // Whoever started the program from a shell reads it there too, once per new trouble.
    if (status.problem != PortProblem::None && status != lastTold) {
        std::fprintf(stderr, "varda: COM %d: %s\n", port.selectedPort(), qPrintable(portAdvice(status)));
    }
    lastTold = status;
}

}  // namespace

void connectPort(CommPortDriver& port, TForm1& form, QSettings& settings) {
    // Each read is answered on the link thread, inside the gate, and shown on the window's thread: the
    // window is woken once for all the reads that arrive until it gets there.
    form.setCoreGate(&port.gate(), [&port] { port.setReader({}); });
    const auto show = [&form, &port] {
        form.dispatch([&form, &port] {
            std::deque<LinkReplies::Read> reads = form.terminal().takeReceived();
            // Drawn outside the gate: the link thread answers polls meanwhile.
            CoreGate::Released drawing(&port.gate());
            form.terminal().showReceived(std::move(reads));
            // Painted now rather than at the screen clock's next tick: the frame has already waited.
            form.showPending();
        });
    };
    auto* frameEnd = new QTimer(&form);
    frameEnd->setSingleShot(true);
    frameEnd->setTimerType(Qt::PreciseTimer);
    auto shown = std::make_shared<QElapsedTimer>();
    QObject::connect(frameEnd, &QTimer::timeout, &form, [show, shown] {
        shown->start();
        show();
    });
    // Reads wait in the queue until the window takes them; the link thread wakes the window only for
    // the first of them, so while a frame's end is awaited no other wake-up comes.
    const auto wake = [frameEnd, shown, show] {
        if (frameEnd->isActive()) return;
        const qint64 early = shown->isValid() ? kFrameMs - shown->elapsed() : 0;
        if (early > 0) {
            frameEnd->start(static_cast<int>(early));
            return;
        }
        shown->start();
        show();
    };
    port.setReader([&form, wake](const std::uint8_t* data, int size) {
        bool first = false;
        try {
            first = form.terminal().answerPolls(data, size);
        } catch (const std::exception& error) {
            const QString text = QString::fromLocal8Bit(error.what());
            QMetaObject::invokeMethod(&form, [&form, text] {
                form.showError(kApplicationTitle, text.toLocal8Bit().toStdString());
            }, Qt::QueuedConnection);
        }
        if (first) QMetaObject::invokeMethod(&form, wake, Qt::QueuedConnection);
    });
    QObject::connect(&port, &CommPortDriver::portLost, &form,
                     [&form] { form.dispatch([&form] { form.terminal().portLost(); }); });

    auto lastTold = std::make_shared<PortStatus>();
    QObject::connect(&port, &CommPortDriver::statusChanged, &form,
                     [&port, &form, lastTold] { showPortState(port, form, *lastTold); });
    form.findChild<QMenu*>(QStringLiteral("Options1"))->setToolTipsVisible(true);
    showPortState(port, form, *lastTold);

    QAction* choose = form.findChild<QAction*>(QStringLiteral("SerialDevice1"));
    QObject::connect(choose, &QAction::triggered, &form, [&port, &form, &settings] {
        DeviceDialog dialog(port, presentDevices(), &form);
        if (dialog.exec() != QDialog::Accepted) return;
        const int n = dialog.portNumber();
        port.mapPort(n, dialog.device());
        rememberDevice(settings, n, dialog.device());
        form.controls().get<QAction>(kPortEntries[static_cast<std::size_t>(n - 1)])->trigger();
    });
}

}  // namespace varda
