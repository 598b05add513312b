#pragma once
// Comport > Serial device...: assigns a device to one of COM1..COM4. It lists the serial devices
// present (stable names first, with description, maker and serial number) and takes any path or
// network address typed in; it shows what each COM entry stands for now and, for the selected one,
// how its last open went.
#include <QDialog>

#include <vector>

#include "port/DeviceList.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace varda {

class CommPortDriver;

class DeviceDialog final : public QDialog {
    Q_OBJECT
public:
    DeviceDialog(const CommPortDriver& port, const std::vector<PresentDevice>& devices, QWidget* parent = nullptr);

    // The chosen port (1..4) and device.
    int portNumber() const;
    QString device() const;

private:
    void showPort();

    const CommPortDriver& m_port;
    QComboBox* m_ports;
    QTreeWidget* m_devices;
    QLineEdit* m_device;
    QLabel* m_state;
    QPushButton* m_ok;
};

}  // namespace varda
