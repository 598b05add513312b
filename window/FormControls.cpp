/*
 * Looks up the controls and status panels once, at construction, so later access is a plain array
 * read and no entry is null.
 */
#include "window/FormControls.h"

#include <QLabel>
#include <QMainWindow>

#include <string>

namespace varda {

FormControls::FormControls(QMainWindow& window) {
    for (const Ctl ctl : allControls()) {
        const std::string name(controlName(ctl));
        // findChild searches only descendants, so the window itself has to be supplied directly.
        QObject* found = ctl == Ctl::TForm1 ? &window : window.findChild<QObject*>(QString::fromStdString(name));
        if (!found) qFatal("TForm1.ui has no control named %s", name.c_str());
        m_objects[static_cast<std::size_t>(ctl)] = found;
    }
    for (int i = 0; i < kPanels; ++i) {
        const QString name = QStringLiteral("Panel%1").arg(i);
        m_panels[static_cast<std::size_t>(i)] = window.findChild<QLabel*>(name);
        if (!m_panels[static_cast<std::size_t>(i)]) qFatal("TForm1.ui has no status panel %s", qPrintable(name));
    }
}

QLabel* FormControls::panel(int index) const {
    // Rejecting negative values first keeps the cast from turning them into huge indexes.
    if (index < 0 || index >= kPanels) return nullptr;
    return m_panels[static_cast<std::size_t>(index)];
}

}  // namespace varda
