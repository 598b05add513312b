// TForm1 as the core sees it: the Form interface over the controls of TForm1.ui. Setters block the
// control's signals, so showing state never runs a handler.
#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>

#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "app/CoreGate.h"
#include "ui_TForm1.h"
#include "window/FormControls.h"
#include "window/OutputBox.h"
#include "window/QtCanvas.h"
#include "window/TForm1.h"
#include "window/UpDown.h"
#include "window/Windows1252.h"

namespace varda {

namespace {

using windows1252::toBytesLossy;
using windows1252::toString;

// Unicode's symbols for the control characters 0 .. 31 start here.
constexpr char16_t kControlPictures = 0x2400;

QColor toQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

void setRoles(QWidget* w, std::initializer_list<QPalette::ColorRole> roles, Rgb color) {
    if (!w) return;
    QPalette palette = w->palette();
    for (const QPalette::ColorRole role : roles) palette.setColor(role, toQColor(color));
    w->setPalette(palette);
}

}  // namespace

QWidget* TForm1::widget(Ctl ctl) const { return qobject_cast<QWidget*>(m_controls->object(ctl)); }

void TForm1::setCaption(Ctl ctl, std::string_view caption) {
    const QString text = toString(caption);
    QObject* object = m_controls->object(ctl);
    const QSignalBlocker blocker(object);
    if (ctl == Ctl::TForm1) {
        setWindowTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(object)) {
        box->setTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(text);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(text);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(text);
    }
}

std::string TForm1::caption(Ctl ctl) const {
    QObject* object = m_controls->object(ctl);
    QString text;
    if (ctl == Ctl::TForm1) {
        text = windowTitle();
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        text = button->text();
    } else if (auto* box = qobject_cast<QGroupBox*>(object)) {
        text = box->title();
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        text = label->text();
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        text = action->text();
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        text = menu->title();
    }
    return toBytesLossy(text);
}

void TForm1::setText(Ctl ctl, std::string_view text) {
    QObject* object = m_controls->object(ctl);
    const QSignalBlocker blocker(object);
    if (auto* edit = qobject_cast<QLineEdit*>(object)) {
        edit->setText(toString(text));
        edit->setCursorPosition(0);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(object)) {
        memo->setPlainText(toString(text));
    }
}

std::string TForm1::text(Ctl ctl) const {
    QObject* object = m_controls->object(ctl);
    if (auto* edit = qobject_cast<QLineEdit*>(object)) return toBytesLossy(edit->text());
    if (auto* output = qobject_cast<OutputBox*>(object)) return toBytesLossy(output->text());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(object)) return toBytesLossy(memo->toPlainText());
    return {};
}

void TForm1::setTick(Ctl ctl, bool ticked) {
    auto* action = m_controls->get<QAction>(ctl);
    if (!action) return;
    // The form file gathers the entries of which one at a time carries the tick in an action group; the
    // group leaves the ticks to the handlers, so the tick moves here.
    if (ticked && action->actionGroup()) {
        for (QAction* entry : action->actionGroup()->actions()) {
            const QSignalBlocker blocker(entry);
            entry->setChecked(false);
        }
    }
    const QSignalBlocker blocker(action);
    action->setChecked(ticked);
}

bool TForm1::tick(Ctl ctl) const {
    const auto* action = m_controls->get<QAction>(ctl);
    return action && action->isChecked();
}

void TForm1::setVisible(Ctl ctl, bool visible) {
    QObject* object = m_controls->object(ctl);
    if (ctl == Ctl::TForm1) {
        QMainWindow::setVisible(visible);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setVisible(visible);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->menuAction()->setVisible(visible);
    } else if (auto* w = qobject_cast<QWidget*>(object)) {
        w->setVisible(visible);
    }
}

bool TForm1::visible(Ctl ctl) const {
    QObject* object = m_controls->object(ctl);
    if (ctl == Ctl::TForm1) return isVisible();
    if (auto* action = qobject_cast<QAction*>(object)) return action->isVisible();
    if (auto* menu = qobject_cast<QMenu*>(object)) return menu->menuAction()->isVisible();
    // A control's own visibility, whether or not its parent (the window, a group box) is shown.
    if (auto* w = qobject_cast<QWidget*>(object)) return w->isVisibleTo(w->parentWidget());
    return false;
}

void TForm1::setDown(Ctl ctl) {
    auto* button = m_controls->get<QAbstractButton>(ctl);
    if (!button) return;
    // The button group of the pair raises the other button.
    const QSignalBlocker blocker(button);
    button->setChecked(true);
}

bool TForm1::down(Ctl ctl) const {
    const auto* button = m_controls->get<QAbstractButton>(ctl);
    return button && button->isChecked();
}

void TForm1::setSelected(Ctl ctl) {
    auto* button = m_controls->get<QAbstractButton>(ctl);
    if (!button) return;
    // The others of the group box are deselected; their deselection runs nothing either.
    const QSignalBlocker blocker(button);
    button->setChecked(true);
}

bool TForm1::selected(Ctl ctl) const { return down(ctl); }

void TForm1::setPosition(Ctl ctl, int position) {
    QObject* object = m_controls->object(ctl);
    const QSignalBlocker blocker(object);
    if (auto* upDown = qobject_cast<UpDown*>(object)) {
        upDown->setPosition(position);
    } else if (auto* bar = qobject_cast<QProgressBar*>(object)) {
        bar->setValue(position);
    }
}

int TForm1::position(Ctl ctl) const {
    QObject* object = m_controls->object(ctl);
    if (auto* upDown = qobject_cast<UpDown*>(object)) return upDown->position();
    if (auto* bar = qobject_cast<QProgressBar*>(object)) return bar->value();
    return 0;
}

void TForm1::setColor(Ctl ctl, Rgb color) {
    // A panel fills with the window role, an edit with the base role.
    setRoles(widget(ctl), {QPalette::Window, QPalette::Base}, color);
}

void TForm1::setFontColor(Ctl ctl, Rgb color) {
    // Only the role the control writes its text in: the palette passes on to a control's own parts
    // (the scroll bar arrows of a text window), which keep their colours.
    QWidget* w = widget(ctl);
    if (qobject_cast<QAbstractButton*>(w)) {
        setRoles(w, {QPalette::ButtonText}, color);
    } else if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w)) {
        setRoles(w, {QPalette::WindowText}, color);
    } else {
        setRoles(w, {QPalette::Text}, color);
    }
}

Rgb TForm1::windowColor() const {
    const QColor c = palette().color(QPalette::Base);
    return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue())};
}

void TForm1::setPanelText(int panel, std::string_view text) {
    if (!m_controls->panel(panel)) return;
    // Shown with the next screen update: a panel that changes with every receive event (the count of
    // queued bytes while text goes out) would otherwise repaint between a poll and its reply. The same
    // text again (the count is told on every receive event) changes nothing and starts no clock.
    std::optional<QString>& held = m_panelTexts[static_cast<std::size_t>(panel)];
    QString given = toString(text);
    if (held == given) return;
    held = std::move(given);
    m_panelsChanged |= 1u << panel;
    if (!m_screenClock.isActive()) m_screenClock.start();
}

std::string TForm1::panelText(int panel) const {
    const QLabel* label = m_controls->panel(panel);
    if (!label) return {};
    const std::optional<QString>& held = m_panelTexts[static_cast<std::size_t>(panel)];
    return toBytesLossy(held ? *held : label->text());
}

void TForm1::showPending() {
    m_screenClock.stop();
    m_ui->OUTPUT->showPending();
    for (int panel = 0; panel < FormControls::kPanels; ++panel) {
        const std::optional<QString>& held = m_panelTexts[static_cast<std::size_t>(panel)];
        if (!held || !(m_panelsChanged & 1u << panel)) continue;
        // A panel is one line, whatever the board sends: a control character (the identification byte
        // may be one) shows as its symbol, and the panel holds the text as given.
        QString shown = *held;
        for (QChar& c : shown) {
            if (c.unicode() < 0x20) c = QChar(kControlPictures + c.unicode());
        }
        m_controls->panel(panel)->setText(shown);
    }
    m_panelsChanged = 0;
    m_ui->Spektrum->showChanges();
    m_ui->Tuning->showChanges();
}

void TForm1::outputAppend(std::uint8_t byte) { m_ui->OUTPUT->append(windows1252::toChar(byte)); }
void TForm1::outputBackspace() { m_ui->OUTPUT->backspace(); }
void TForm1::outputNewLine() { m_ui->OUTPUT->newLine(); }

void TForm1::setFocus(Ctl ctl) {
    if (QWidget* w = widget(ctl)) w->setFocus(Qt::OtherFocusReason);
}

void TForm1::beep() {
    QApplication::beep();
    emit beeped();
}

void TForm1::showModalMessage(std::string_view title, std::string_view text) {
    if (m_skipStartupMessages && !m_windowShown) return;
    QMessageBox box(QMessageBox::NoIcon, toString(title), toString(text), QMessageBox::Ok, this);
    // The line goes on while the box waits for the operator.
    CoreGate::Released open(m_gate);
    box.exec();
}

void TForm1::showError(std::string_view title, std::string_view text) {
    if (errorOpen()) return;
    auto* box = new QMessageBox(QMessageBox::Critical, toString(title), toString(text), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("ErrorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_errorBox = box;
    // Shown without waiting for it: the caller (a receive event, a tick) goes on at once.
    box->open();
}

bool TForm1::errorOpen() const { return !m_errorBox.isNull() && m_errorBox->isVisible(); }

void TForm1::showWindow() {
    m_windowShown = true;
    // A start-up that failed shows its error box alone: the window comes up once the operator has
    // dismissed it. The box does not wait, so the board's polls are answered meanwhile.
    if (errorOpen()) {
        connect(m_errorBox, &QDialog::finished, this, [this] { show(); });
        return;
    }
    show();
}

void TForm1::quit() {
    close();
    QCoreApplication::quit();
}

Canvas& TForm1::canvas(Ctl ctl) {
    if (ctl == Ctl::Spektrum) return *m_spektrumCanvas;
    if (ctl == Ctl::Tuning) return *m_tuningCanvas;
    throw std::invalid_argument("only Spektrum and Tuning are images");
}

}  // namespace varda
