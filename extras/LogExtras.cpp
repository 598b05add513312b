/*
 * Connects the log file, the radio settings, the contact tracker and the UDP sender to the menu
 * and the group call fields. A contact starts as a draft from the window's current state, is
 * edited in a dialog, and on acceptance goes to the file first and only then to the tracker, the
 * UDP target and the open table. The worked-before marks depend on the log, the mode and the dial
 * frequency, so whatever changes one of these here ends in updateMarks.
 */
#include "extras/LogExtras.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTextCursor>

#include "app/Terminal.h"
#include "extras/LogFolder.h"
#include "extras/LogQsoDialog.h"
#include "extras/LogbookWindow.h"
#include "extras/RadioClient.h"
#include "extras/RadioDialog.h"
#include "logbook/AdifMode.h"
#include "logbook/AdifWriter.h"
#include "logbook/Bands.h"
#include "transmit/Macros.h"
#include "window/FormControls.h"
#include "window/TForm1.h"

namespace varda {

namespace {

// The mark at the end of a group field: a small tick drawn in the field's own text colour, so the
// field's colours stay as they are.
QIcon tick(const QColor& colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    painter.drawPolyline(QPolygonF({QPointF(2, 6.5), QPointF(5, 9.5), QPointF(10, 2.5)}));
    return QIcon(pixmap);
}

}  // namespace

// m_lastDialHz is initialised from m_radio, so m_radio has to be declared before it in the class.
LogExtras::LogExtras(TForm1& form, QSettings& settings, Clock& clock, QMenu& menu)
    : m_form(form),
      m_settings(settings),
      m_clock(clock),
      m_file(QDir(stationFolder()).filePath(QStringLiteral("log.adi"))),
      m_radio(RadioSettings::load(settings)),
      m_lastDialHz(m_radio.manualDialHz),
      m_contacts(clock),
      m_udp(this),
      m_markTimer(this) {
    // A log that cannot be read only brings a warning; the menu and the marks are set up all the
    // same.
    if (!m_file.load()) QMessageBox::warning(&form, QStringLiteral("Logbook"), QStringLiteral("The log could not be read: %1").arg(m_file.error()));
    m_udp.setTarget(m_radio.udpOn, m_radio.udpAddress);
    form.terminal().watch(m_contacts);

    menu.addSeparator();
    m_logQsoEntry = menu.addAction(QStringLiteral("Log &QSO..."));
    m_logQsoEntry->setObjectName(QStringLiteral("LogQso1"));
    m_logQsoEntry->setToolTip(QStringLiteral("Logs the contact in %1").arg(m_file.path()));
    connect(m_logQsoEntry, &QAction::triggered, this, [this] { openLogQso()->open(); });
    m_radioEntry = menu.addAction(QStringLiteral("&Radio..."));
    m_radioEntry->setObjectName(QStringLiteral("Radio1"));
    m_radioEntry->setToolTip(QStringLiteral("rigctld, the radio's sideband and the UDP messages to loggers"));
    connect(m_radioEntry, &QAction::triggered, this, [this] {
        auto* dialog = new RadioDialog(m_radio, &m_form);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The settings are read while accepted is being emitted, when the dialog still exists; it
        // deletes itself after closing.
        connect(dialog, &QDialog::accepted, this, [this, dialog] { setRadio(dialog->settings()); });
        dialog->open();
    });
    m_logbookEntry = menu.addAction(QStringLiteral("Log&book"));
    m_logbookEntry->setObjectName(QStringLiteral("Logbook1"));
    m_logbookEntry->setToolTip(QStringLiteral("The log as a table: sort, filter, delete, import"));
    connect(m_logbookEntry, &QAction::triggered, this, [this] {
        LogbookWindow& window = logbookWindow();
        window.show();
        window.raise();
        window.activateWindow();
    });

    for (std::size_t i = 0; i < kCallFields.size(); ++i) {
        QLineEdit* field = m_form.controls().get<QLineEdit>(kCallFields[i]);
        m_callFields[i] = field;
        // The field's own tooltip is kept so that a worked-before note can be appended and later
        // taken off again.
        m_fieldTips[i] = field->toolTip();
        m_marks[i] = new QAction(tick(field->palette().color(QPalette::Text)), QString(), field);
        connect(field, &QLineEdit::textChanged, this, &LogExtras::updateMarks);
    }
    // The band and mode move with the tuning, and the window fills group fields without telling
    // (QRZ, a double click): the marks follow within a second.
    m_markTimer.setInterval(1000);
    connect(&m_markTimer, &QTimer::timeout, this, &LogExtras::updateMarks);
    m_markTimer.start();
    // The timer first fires after a second, so the marks for calls already in the fields are set
    // here.
    updateMarks();
}

// The terminal must stop watching m_contacts before that member is destroyed. The table window
// works on m_file and would otherwise live on with the main window, its parent, so it is deleted
// while m_file still exists.
LogExtras::~LogExtras() {
    m_form.terminal().unwatch(m_contacts);
    delete m_logbook;
}

// The window is made on first use and then kept, so its changes to the log are connected to the
// marks just once.
LogbookWindow& LogExtras::logbookWindow() {
    if (!m_logbook) {
        m_logbook = new LogbookWindow(m_file, &m_form);
        connect(m_logbook, &LogbookWindow::logChanged, this, &LogExtras::updateMarks);
    }
    return *m_logbook;
}

void LogExtras::setRadio(const RadioSettings& radio) {
    // With the rig on, a dial frequency taken from the last saved contact survives a change of
    // other settings; a newly entered manual frequency replaces it. With the rig off the manual
    // value applies in any case.
    if (radio.manualDialHz != m_radio.manualDialHz || !radio.rigOn) m_lastDialHz = radio.manualDialHz;
    m_radio = radio;
    m_radio.save(m_settings);
    // A bad address is reported after the settings have been saved, so the text stays there to be
    // corrected.
    if (!m_udp.setTarget(m_radio.udpOn, m_radio.udpAddress)) {
        QMessageBox::warning(&m_form, QStringLiteral("Logbook"), QStringLiteral("No UDP messages: \"%1\" is no address:port").arg(m_radio.udpAddress));
    }
    updateMarks();
}

// Collects one snapshot for both the draft of a new contact and the worked-before lookup, so both
// judge band and mode from the same values. The dial frequency is the last one known, not a fresh
// reading from the radio.
DraftInputs LogExtras::draftInputs() const {
    DraftInputs in;
    for (std::size_t i = 0; i < kCallFields.size(); ++i) in.groupCalls[i] = m_form.text(kCallFields[i]);
    in.lastTakenCall = m_lastTakenCall.toStdString();
    in.myCall = m_form.text(Ctl::MYCALL);
    const TerminalState& state = m_form.terminal().state();
    in.qpsk = m_contacts.qpsk();
    in.rateScale = state.rateScale;
    in.audioHz = state.roundedTunedFreq;
    in.radio = {m_lastDialHz, m_radio.usb};
    in.now = m_clock.utcSeconds();
    return in;
}

LogQsoDialog* LogExtras::openLogQso() {
    const DraftInputs in = draftInputs();
    // The dialog gets a copy that starts from the last known dial frequency; m_radio itself
    // changes only when a contact is saved.
    RadioSettings radio = m_radio;
    radio.manualDialHz = m_lastDialHz;
    auto* dialog = new LogQsoDialog(draftQso(in, m_contacts), in.audioHz, radio, m_file.log(), &m_form);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Saved once the dialog has closed: a warning about the file must not run inside its signal.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // The contact and dial frequency are copied into the queued call now, because the dialog
        // may be deleted before it runs.
        QMetaObject::invokeMethod(this, [this, qso = dialog->qso(), dial = dialog->dialHz()] { save(qso, dial); }, Qt::QueuedConnection);
    });
    return dialog;
}

// Returns false if the file refused the contact. The dial frequency is remembered even then, but
// the tracker, the UDP target and the table hear only of contacts that are in the file. A dialHz
// of zero or less leaves the remembered frequency alone.
bool LogExtras::save(const Qso& qso, qint64 dialHz) {
    if (dialHz > 0) {
        m_lastDialHz = dialHz;
        // Typed in or read from the radio, it is the dial frequency to start from next time.
        m_radio.manualDialHz = dialHz;
        m_radio.save(m_settings);
    }
    if (!m_file.append(qso)) {
        QMessageBox::warning(&m_form, QStringLiteral("Logbook"),
                             QStringLiteral("The QSO with %1 was not logged: %2\nThe log holds every earlier QSO unchanged.")
                                 .arg(QString::fromStdString(qso.call), m_file.error()));
        return false;
    }
    m_contacts.contactLogged(qso.call);
    // The message carries a header before the record, so it forms a complete ADIF text by itself.
    m_udp.qsoLogged(qso, adifHeader(programVersion().toStdString(), m_clock.utcSeconds()) + adifRecord(qso));
    if (m_logbook) m_logbook->reload();
    updateMarks();
    return true;
}

// Returns an empty text for a blank call or one not yet worked on the current band and mode, which
// callers take as "no mark". The call is trimmed and put in upper case before the lookup.
QString LogExtras::workedNote(const QString& call) const {
    const std::string base = call.trimmed().toUpper().toStdString();
    if (base.empty()) return {};
    const DraftInputs in = draftInputs();
    const std::string_view band = bandOf(signalFrequency(in.radio, in.audioHz));
    const AdifMode mode = adifMode(in.qpsk, in.rateScale);
    // The submode is the finer key; the mode stands in only where there is no submode.
    const std::string& modeKey = mode.submode.empty() ? mode.mode : mode.submode;
    const std::size_t n = m_file.log().workedBefore(base, band, modeKey);
    if (n == 0) return {};
    return QStringLiteral("%1 worked before on %2 %3 (%4 QSO%5)")
        .arg(QString::fromStdString(base), QString::fromUtf8(band.data(), static_cast<qsizetype>(band.size())),
             QString::fromStdString(modeKey))
        .arg(n)
        .arg(n == 1 ? QString() : QStringLiteral("s"));
}

void LogExtras::updateMarks() {
    for (std::size_t i = 0; i < m_callFields.size(); ++i) {
        QLineEdit* field = m_callFields[i];
        const QString note = workedNote(field->text());
        // The field's own action list tells whether the mark is shown, so repeated calls neither
        // add it twice nor remove it when absent.
        const bool marked = field->actions().contains(m_marks[i]);
        if (!note.isEmpty() && !marked) field->addAction(m_marks[i], QLineEdit::TrailingPosition);
        if (note.isEmpty() && marked) field->removeAction(m_marks[i]);
        m_marks[i]->setToolTip(note);
        // Without a note the original tip returns; with one, the note stands alone or on a new
        // line below the original.
        const QString tip = note.isEmpty() ? m_fieldTips[i] : m_fieldTips[i].isEmpty() ? note : m_fieldTips[i] + u'\n' + note;
        if (field->toolTip() != tip) field->setToolTip(tip);
    }
}

// The call is remembered for the next draft as well as marked. A call worked before also gets a
// dotted underline and the note as a tooltip in the received text.
void LogExtras::callsignTaken(const QString& call, const QTextCursor& selection) {
    m_lastTakenCall = call;
    // The window fills a group field with its signals blocked: the field's mark follows here.
    updateMarks();
    const QString note = workedNote(call);
    if (note.isEmpty()) return;
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::DotLine);
    mark.setToolTip(note);
    QTextCursor cursor = selection;
    // Merging sets only the underline and the tooltip, so the text keeps its other formatting. The
    // copied cursor refers to the same document and selection.
    cursor.mergeCharFormat(mark);
}

}  // namespace varda
