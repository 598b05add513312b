#pragma once
// The window's controls by their given names: each control of TForm1.ui carries its name as object
// name, so the form file stays the one description of the window and code only looks controls up.
#include <QObject>

#include <array>
#include <cstddef>

#include "ground/ControlNames.h"
#include "ground/Form.h"

class QLabel;
class QMainWindow;

namespace varda {

class FormControls {
public:
    static constexpr int kPanels = 9;

    // Resolves every name once; a control missing from the form is a build mistake and aborts.
    explicit FormControls(QMainWindow& window);

    QObject* object(Ctl ctl) const { return m_objects[static_cast<std::size_t>(ctl)]; }
    template <class T>
    T* get(Ctl ctl) const {
        return qobject_cast<T*>(object(ctl));
    }
    // Status bar panel 0..8, or null outside that range.
    QLabel* panel(int index) const;

private:
    std::array<QObject*, kControlCount> m_objects{};
    std::array<QLabel*, kPanels> m_panels{};
};

}  // namespace varda
