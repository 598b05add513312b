#pragma once
// The extras beside the main window, reached from the "&Extras" menu that this adds to the window's
// menu bar: the waterfall window, the received-text log, callsigns from the received text and the
// logbook (LogExtras). Each is
// off until the operator switches it on; the choices are remembered per user (the log's tick, the
// callsigns' tick, whether the waterfall was open and where). The window itself keeps every control,
// place and behaviour it has without them.
#include <QObject>
#include <QString>

#include <memory>

#include "display/ReceivedTextLog.h"
#include "extras/LogFolder.h"

class QAction;
class QMenu;
class QSettings;

namespace varda {

class LogExtras;
class OutputCalls;
class TForm1;
class WaterfallWindow;

class Extras final : public QObject {
    Q_OBJECT
public:
    // `logFolder`: where the log goes in this run, switched on whatever was remembered; empty for the
    // station folder and the remembered tick.
    Extras(TForm1& form, QSettings& settings, const QString& logFolder = QString());
    ~Extras() override;

    QMenu& menu() { return *m_menu; }
    QAction& waterfallEntry() { return *m_waterfallEntry; }
    QAction& logEntry() { return *m_logEntry; }
    QAction& callsignsEntry() { return *m_callsignsEntry; }
    WaterfallWindow& waterfall() { return *m_waterfall; }
    ReceivedTextLog& log() { return m_log; }
    const LogFolder& logFolder() const { return m_logFolder; }
    LogExtras& logbook() { return *m_logbook; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void placeWaterfall();
    void setLogOn(bool on);

    TForm1& m_form;
    QSettings& m_settings;
    QMenu* m_menu = nullptr;
    QAction* m_waterfallEntry = nullptr;
    QAction* m_logEntry = nullptr;
    QAction* m_callsignsEntry = nullptr;
    WaterfallWindow* m_waterfall = nullptr;  // a window of its own, owned by the main window
    bool m_waterfallPlaced = false;
    LogFolder m_logFolder;
    SystemClock m_clock;
    ReceivedTextLog m_log;
    std::unique_ptr<OutputCalls> m_calls;
    std::unique_ptr<LogExtras> m_logbook;
};

}  // namespace varda
