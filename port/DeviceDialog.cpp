/*
 * Builds the dialog that pairs a COM entry with a device and keeps its parts in step through
 * signals. The edit line holds the answer: choosing a port or a row of the list writes into it,
 * typing changes it, and its text decides whether OK is enabled. Nothing here maps or opens a
 * port; the port object is only read, and portNumber() and device() hand the choice to the caller.
 */
#include "port/DeviceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "port/CommPortDriver.h"

namespace varda {

DeviceDialog::DeviceDialog(const CommPortDriver& port, const std::vector<PresentDevice>& devices, QWidget* parent)
    : QDialog(parent), m_port(port), m_ports(new QComboBox(this)), m_devices(new QTreeWidget(this)),
      m_device(new QLineEdit(this)), m_state(new QLabel(this)) {
    setObjectName(QStringLiteral("DeviceDialog"));
    setWindowTitle(QStringLiteral("Serial device"));

    m_ports->setObjectName(QStringLiteral("port"));
    for (int n = 1; n <= CommPortDriver::kPorts; ++n) {
        // The port number travels as item data, so portNumber() depends neither on the label nor
        // on the position. The label keeps the mapping found when the dialog was built.
        m_ports->addItem(QStringLiteral("COM %1    %2").arg(n).arg(port.devicePath(n)), n);
    }
    // Ports count from 1 and entries from 0, so port 2 is index 1. No signal is connected yet, so
    // this does not run showPort().
    m_ports->setCurrentIndex(port.selectedPort() - 1);

    m_devices->setObjectName(QStringLiteral("devices"));
    m_devices->setRootIsDecorated(false);
    m_devices->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Description"), QStringLiteral("Maker"),
                                QStringLiteral("Serial number")});
    for (const PresentDevice& d : devices) {
        // The path has to stay in column 0: the selection handler below copies that column into
        // the edit line.
        auto* item = new QTreeWidgetItem(m_devices, {d.path, d.description, d.manufacturer, d.serialNumber});
        item->setToolTip(0, d.systemLocation);
    }
    m_devices->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_devices->setMinimumWidth(560);

    m_device->setObjectName(QStringLiteral("device"));
    m_device->setPlaceholderText(QStringLiteral("/dev/ttyUSB0, socket://HOST:PORT or rfc2217://HOST:PORT"));
    auto* networkHint = new QLabel(
        QStringLiteral("A board on the network: socket://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (Telnet with "
                       "serial control, which sets 115200 8N1), e.g. from ser2net."),
        this);
    networkHint->setWordWrap(true);
    m_state->setObjectName(QStringLiteral("state"));
    m_state->setWordWrap(true);
    m_state->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Assign to:"), m_ports);
    form->addRow(QStringLiteral("&Device:"), m_device);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Serial devices present:"), this));
    layout->addWidget(m_devices);
    layout->addLayout(form);
    layout->addWidget(networkHint);
    layout->addWidget(m_state);
    layout->addWidget(buttons);

    connect(m_ports, &QComboBox::currentIndexChanged, this, &DeviceDialog::showPort);
    connect(m_devices, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The current item may be null; the line then keeps its text.
        if (item) m_device->setText(item->text(0));
    });
    connect(m_devices, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click counts as OK, so it obeys the same rule: no accepting with a blank
        // device.
        if (m_ok->isEnabled()) accept();
    });
    connect(m_device, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_ok->setEnabled(!text.trimmed().isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Runs after the connections, so that filling the line also sets the OK button through
    // textChanged.
    showPort();
}

int DeviceDialog::portNumber() const { return m_ports->currentData().toInt(); }

QString DeviceDialog::device() const { return m_device->text().trimmed(); }

void DeviceDialog::showPort() {
    m_device->setText(m_port.devicePath(portNumber()));
    // Only the selected port has been opened; the others have no story to tell yet.
    m_state->setText(portNumber() == m_port.selectedPort() ? portAdvice(m_port.status()) : QString());
}

}  // namespace varda
