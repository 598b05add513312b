#pragma once
// The logbook's part of the "&Extras" menu: "Log QSO...", "Radio..." and "Logbook", the log read at
// start, the worked-before marks and the UDP messages to loggers.
//
// Worked before: a callsign in a group field that the log holds on the band and in the mode of the
// moment gets a mark at the field's end and says so in its tool tip; a callsign double-clicked in the
// received text gets a dotted underline with the same tool tip. Colours and captions stay as they
// are. The band is the one of the last dial frequency known (rigctld's last answer or the one typed
// in) with the tuned audio frequency.
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <array>

#include "extras/LogFile.h"
#include "extras/LogUdpSender.h"
#include "extras/RadioSettings.h"
#include "ground/Clock.h"
#include "logbook/ContactWatcher.h"
#include "logbook/QsoDraft.h"

class QAction;
class QLineEdit;
class QMenu;
class QTextCursor;

namespace varda {

class LogbookWindow;
class LogQsoDialog;
class TForm1;

class LogExtras final : public QObject {
    Q_OBJECT
public:
    LogExtras(TForm1& form, QSettings& settings, Clock& clock, QMenu& menu);
    ~LogExtras() override;

    QAction& logQsoEntry() { return *m_logQsoEntry; }
    QAction& radioEntry() { return *m_radioEntry; }
    QAction& logbookEntry() { return *m_logbookEntry; }
    LogFile& file() { return m_file; }
    LogbookWindow& logbookWindow();
    const RadioSettings& radio() const { return m_radio; }
    void setRadio(const RadioSettings& radio);
    LogUdpSender& udp() { return m_udp; }
    ContactWatcher& contacts() { return m_contacts; }

    // The dialog as the menu entry opens it, not yet shown; saved when accepted.
    LogQsoDialog* openLogQso();
    // Saves a contact: to the file, the loggers told, the marks brought up to date; false with the
    // error shown when the file could not be written.
    bool save(const Qso& qso, qint64 dialHz);
    // A callsign was double-clicked in the received text and is selected there.
    void callsignTaken(const QString& call, const QTextCursor& selection);
    // The tool tip of a callsign that is worked before on the band and mode of the moment; empty if not.
    QString workedNote(const QString& call) const;
    // The marks of the group fields again (the band or mode may have changed).
    void updateMarks();

private:
    DraftInputs draftInputs() const;

    TForm1& m_form;
    QSettings& m_settings;
    Clock& m_clock;
    LogFile m_file;
    RadioSettings m_radio;
    qint64 m_lastDialHz = 0;
    ContactWatcher m_contacts;
    LogUdpSender m_udp;
    QString m_lastTakenCall;
    QAction* m_logQsoEntry = nullptr;
    QAction* m_radioEntry = nullptr;
    QAction* m_logbookEntry = nullptr;
    QPointer<LogbookWindow> m_logbook;
    std::array<QLineEdit*, 5> m_callFields{};
    std::array<QAction*, 5> m_marks{};
    std::array<QString, 5> m_fieldTips;
    QTimer m_markTimer;
};

}  // namespace varda
