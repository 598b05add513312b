#pragma once
// "Log QSO": the contact the terminal knows, for the operator to check and complete. The dial
// frequency comes from rigctld when the radio is set to be asked (the request runs while the dialog
// is open; a note says when it fails) and can be typed in; the logged frequency and band follow it.
// Enter saves, Esc cancels.
#include <QDialog>

#include "extras/RadioSettings.h"
#include "logbook/Logbook.h"
#include "logbook/QsoDraft.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace varda {

class RadioClient;

class LogQsoDialog final : public QDialog {
    Q_OBJECT
public:
    LogQsoDialog(const Qso& draft, std::int32_t audioHz, const RadioSettings& radio, const Logbook& log,
                 QWidget* parent = nullptr);

    // The contact as the operator left it.
    Qso qso() const;
    // The dial frequency in use, 0 when none is known.
    qint64 dialHz() const;
    // Asks rigctld again (the "Read the radio" button).
    void readRadio();
    RadioClient& radioClient() { return *m_client; }

    void accept() override;

private:
    void updateFrequency();
    void updateWorked();

    Qso m_draft;
    std::int32_t m_audioHz;
    RadioSettings m_radio;
    const Logbook& m_log;
    RadioClient* m_client;
    QLineEdit* m_call = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QLineEdit* m_dial = nullptr;
    QLineEdit* m_frequency = nullptr;
    QLineEdit* m_band = nullptr;
    QLineEdit* m_mode = nullptr;
    QLineEdit* m_submode = nullptr;
    QLineEdit* m_rstSent = nullptr;
    QLineEdit* m_rstReceived = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_qth = nullptr;
    QLineEdit* m_comment = nullptr;
    QLineEdit* m_myCall = nullptr;
    QLabel* m_radioNote = nullptr;
    QLabel* m_worked = nullptr;
    QPushButton* m_readRadio = nullptr;
};

// "yyyy-MM-dd HH:mm:ss" in UTC, as the dialog shows times.
QString utcText(std::int64_t seconds);

}  // namespace varda
