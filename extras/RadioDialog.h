#pragma once
// "Radio...": where rigctld listens and whether to ask it, the radio's sideband, the dial frequency
// for a radio without rigctld, and the UDP messages to loggers (address and the tick that sends them).
#include <QDialog>

#include "extras/RadioSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace varda {

class RadioDialog final : public QDialog {
    Q_OBJECT
public:
    explicit RadioDialog(const RadioSettings& settings, QWidget* parent = nullptr);
    RadioSettings settings() const;
    void accept() override;

private:
    RadioSettings m_settings;
    QCheckBox* m_rigOn;
    QLineEdit* m_rigAddress;
    QRadioButton* m_usb;
    QRadioButton* m_lsb;
    QLineEdit* m_dial;
    QCheckBox* m_udpOn;
    QLineEdit* m_udpAddress;
    QLabel* m_note;
};

}  // namespace varda
