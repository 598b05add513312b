#include "extras/Extras.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalBlocker>

#include "app/Terminal.h"
#include "extras/LogExtras.h"
#include "extras/OutputCalls.h"
#include "extras/WaterfallWindow.h"
#include "window/TForm1.h"

namespace varda {

namespace {

const QString kLogKey = QStringLiteral("extras/log");
const QString kCallsignsKey = QStringLiteral("extras/callsigns");
const QString kWaterfallKey = QStringLiteral("extras/waterfall");
const QString kWaterfallGeometryKey = QStringLiteral("extras/waterfallGeometry");

}  // namespace

Extras::Extras(TForm1& form, QSettings& settings, const QString& logFolder)
    : m_form(form),
      m_settings(settings),
      m_waterfall(new WaterfallWindow(form.terminal().state(), &form)),
      m_logFolder(logFolder.isEmpty() ? stationFolder() : logFolder),
      m_log(form.terminal().state(), form, m_clock, m_logFolder),
      m_calls(std::make_unique<OutputCalls>(form)) {
    buildMenu();
    Terminal& terminal = form.terminal();
    terminal.watch(*m_waterfall);
    terminal.watch(m_log);

    // A click on the waterfall is a click on the spectrum image at the same column.
    connect(m_waterfall, &WaterfallWindow::pressed, &form, [&form] { form.dispatch([&form] { form.terminal().drawlines(); }); });
    connect(m_waterfall, &WaterfallWindow::released, &form,
            [&form](int column) { form.dispatch([&form, column] { form.terminal().setfreq(column); }); });
    m_waterfall->installEventFilter(this);

    // A log that could not be written has stopped and said so; its tick follows, the remembered choice stays.
    m_log.onFailure([this] {
        const QSignalBlocker blocker(m_logEntry);
        m_logEntry->setChecked(false);
    });

    setLogOn(!logFolder.isEmpty() || m_settings.value(kLogKey, false).toBool());
    m_calls->setEnabled(m_settings.value(kCallsignsKey, false).toBool());
    {
        const QSignalBlocker blocker(m_callsignsEntry);
        m_callsignsEntry->setChecked(m_calls->enabled());
    }
    m_logbook = std::make_unique<LogExtras>(form, settings, m_clock, *m_menu);
    connect(m_calls.get(), &OutputCalls::callsignTaken, m_logbook.get(), &LogExtras::callsignTaken);
    m_waterfallPlaced = m_waterfall->restoreGeometry(m_settings.value(kWaterfallGeometryKey).toByteArray());
    // A waterfall left open comes back with the main window, which shows when the start-up has ended.
    m_form.installEventFilter(this);
}

Extras::~Extras() {
    if (m_waterfall->isVisible()) m_settings.setValue(kWaterfallGeometryKey, m_waterfall->saveGeometry());
    Terminal& terminal = m_form.terminal();
    terminal.unwatch(m_log);
    terminal.unwatch(*m_waterfall);
    m_log.stop();
    m_logbook.reset();
    // The main window outlives the extras: what they added to it goes with them.
    delete m_waterfall;
    delete m_menu;
}

void Extras::buildMenu() {
    // E is no other accelerator of the window: not a button's, not another menu's.
    m_menu = m_form.menuBar()->addMenu(QStringLiteral("&Extras"));
    m_menu->setObjectName(QStringLiteral("Extras1"));

    m_waterfallEntry = m_menu->addAction(QStringLiteral("&Waterfall"));
    m_waterfallEntry->setObjectName(QStringLiteral("Waterfall1"));
    m_waterfallEntry->setCheckable(true);
    connect(m_waterfallEntry, &QAction::toggled, this, [this](bool on) { m_waterfall->setVisible(on); });

    m_logEntry = m_menu->addAction(QStringLiteral("Received text &log"));
    m_logEntry->setObjectName(QStringLiteral("Log1"));
    m_logEntry->setCheckable(true);
    m_logEntry->setToolTip(QStringLiteral("Writes the received text, with UTC times, to a file per day in %1")
                               .arg(m_logFolder.folder()));
    connect(m_logEntry, &QAction::toggled, this, [this](bool on) {
        setLogOn(on);
        m_settings.setValue(kLogKey, on);
    });

    m_callsignsEntry = m_menu->addAction(QStringLiteral("&Callsigns from the text"));
    m_callsignsEntry->setObjectName(QStringLiteral("Callsigns1"));
    m_callsignsEntry->setCheckable(true);
    m_callsignsEntry->setToolTip(
        QStringLiteral("Double click on a callsign in the received text: into the group (Shift: into the first "
                       "call when the group is full). Lines that name MYCALL are tinted."));
    connect(m_callsignsEntry, &QAction::toggled, this, [this](bool on) {
        m_calls->setEnabled(on);
        m_settings.setValue(kCallsignsKey, on);
    });
    m_menu->setToolTipsVisible(true);
}

void Extras::placeWaterfall() {
    // At first, as wide as the main window and just below it, where it covers none of its controls.
    const QRect main = m_form.frameGeometry();
    m_waterfall->resize(m_form.width(), m_waterfall->height());
    m_waterfall->move(main.left(), main.bottom() + 1);
}

void Extras::setLogOn(bool on) {
    if (on) {
        m_log.start();
    } else {
        m_log.stop();
    }
    const QSignalBlocker blocker(m_logEntry);
    m_logEntry->setChecked(on);
}

bool Extras::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_form && event->type() == QEvent::Show) {
        m_form.removeEventFilter(this);
        if (!m_waterfallPlaced) placeWaterfall();
        if (m_settings.value(kWaterfallKey, false).toBool()) m_waterfall->show();
    }
    // The waterfall's own close box and the menu entry both open and close it; the tick follows.
    if (watched == m_waterfall && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        const bool shown = event->type() == QEvent::Show;
        const QSignalBlocker blocker(m_waterfallEntry);
        m_waterfallEntry->setChecked(shown);
        // Closing the main window hides the waterfall too; that is not the operator closing it.
        if (m_form.isVisible()) {
            m_settings.setValue(kWaterfallKey, shown);
            m_settings.setValue(kWaterfallGeometryKey, m_waterfall->saveGeometry());
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace varda
