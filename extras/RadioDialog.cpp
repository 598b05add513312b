/*
 * Edits a copy of the radio settings: the constructor fills the fields from it and settings()
 * builds a new value from the fields. Nothing is stored here, so the caller reads settings() after
 * the dialog is accepted. accept() stands between the OK button and closing, and keeps the dialog
 * open with a note until both addresses can be split.
 */
#include "extras/RadioDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "extras/RadioClient.h"

namespace varda {

// The dial is kept in Hz but edited in MHz with six decimals, which is exactly 1 Hz: 14070000
// shows as 14.070000.
RadioDialog::RadioDialog(const RadioSettings& settings, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_rigOn(new QCheckBox(QStringLiteral("Ask &rigctld for the dial frequency"), this)),
      m_rigAddress(new QLineEdit(settings.rigAddress, this)),
      m_usb(new QRadioButton(QStringLiteral("&USB"), this)),
      m_lsb(new QRadioButton(QStringLiteral("&LSB"), this)),
      m_dial(new QLineEdit(QString::number(static_cast<double>(settings.manualDialHz) / 1e6, 'f', 6), this)),
      m_udpOn(new QCheckBox(QStringLiteral("Tell l&oggers over UDP"), this)),
      m_udpAddress(new QLineEdit(settings.udpAddress, this)),
      m_note(new QLabel(this)) {
    setObjectName(QStringLiteral("RadioDialog"));
    setWindowTitle(QStringLiteral("Radio"));
    m_rigOn->setObjectName(QStringLiteral("rigOn"));
    m_rigAddress->setObjectName(QStringLiteral("rigAddress"));
    m_usb->setObjectName(QStringLiteral("usb"));
    m_lsb->setObjectName(QStringLiteral("lsb"));
    m_dial->setObjectName(QStringLiteral("dial"));
    m_udpOn->setObjectName(QStringLiteral("udpOn"));
    m_udpAddress->setObjectName(QStringLiteral("udpAddress"));
    m_rigOn->setChecked(settings.rigOn);
    (settings.usb ? m_usb : m_lsb)->setChecked(true);
    m_udpOn->setChecked(settings.udpOn);
    m_rigAddress->setToolTip(QStringLiteral("host:port of rigctld (hamlib), e.g. 127.0.0.1:4532"));
    m_udpAddress->setToolTip(QStringLiteral("address:port where a logger listens, e.g. 127.0.0.1:2237"));

    auto* form = new QFormLayout;
    form->addRow(m_rigOn);
    form->addRow(QStringLiteral("&Host:port"), m_rigAddress);
    // Both buttons have the dialog as parent, so Qt keeps them exclusive without a button group.
    auto* sideband = new QHBoxLayout;
    sideband->addWidget(m_usb);
    sideband->addWidget(m_lsb);
    form->addRow(QStringLiteral("The radio on"), sideband);
    form->addRow(QStringLiteral("&Dial without rigctld (MHz)"), m_dial);
    form->addRow(m_udpOn);
    form->addRow(QStringLiteral("&Address:port"), m_udpAddress);
    form->addRow(m_note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept() is virtual, so this connection runs the override below with its checks, not the
    // base version directly.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(buttons);
}

RadioSettings RadioDialog::settings() const {
    // Starting from the settings passed in gives each field that cannot be read a value to fall
    // back on.
    RadioSettings s = m_settings;
    s.rigOn = m_rigOn->isChecked();
    s.rigAddress = m_rigAddress->text().trimmed();
    s.usb = m_usb->isChecked();
    bool ok = false;
    const double mhz = m_dial->text().trimmed().toDouble(&ok);
    // Text that is no positive number, including one with a decimal comma, leaves the former dial.
    // Adding 0.5 rounds to the nearest Hz; plain truncation would turn a product just below
    // 14070100 into 14070099.
    if (ok && mhz > 0) s.manualDialHz = static_cast<qint64>(mhz * 1e6 + 0.5);
    s.udpOn = m_udpOn->isChecked();
    s.udpAddress = m_udpAddress->text().trimmed();
    return s;
}

void RadioDialog::accept() {
    QString host;
    quint16 port = 0;
    // Both addresses are checked even when their tick is off. Host and port serve the check alone;
    // settings() returns the text as typed, without outer spaces.
    if (!splitAddress(m_rigAddress->text(), RadioClient::kDefaultPort, host, port)) {
        m_note->setText(QStringLiteral("rigctld's address is written host:port."));
        return;
    }
    if (!splitAddress(m_udpAddress->text(), 2237, host, port)) {
        m_note->setText(QStringLiteral("The loggers' address is written address:port."));
        return;
    }
    QDialog::accept();
}

}  // namespace varda
