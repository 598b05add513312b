#include "app/qt/PortWiring.h"

#include "app/Terminal.h"
#include "app/qt/CommPortDriver.h"
#include "app/qt/TForm1.h"

namespace varda {

void connectPort(CommPortDriver& port, TForm1& form) {
    // Direct connections: the bytes of a read are valid only while the signal is delivered.
    QObject::connect(&port, &CommPortDriver::dataReceived, &form, [&form](const std::uint8_t* data, int size) {
        form.dispatch([&form, data, size] { form.terminal().CommPortDriver1ReceiveData(data, size); });
    }, Qt::DirectConnection);
    QObject::connect(&port, &CommPortDriver::portLost, &form,
                     [&form] { form.dispatch([&form] { form.terminal().portLost(); }); });
}

}  // namespace varda
