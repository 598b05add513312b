#pragma once
// The main window. Its controls, places, captions, hints, fonts, menus and the handler each control
// event runs are described once, in TForm1.ui; this class connects each event to the terminal handler
// the form file names for it, and shows the terminal's state through the Form interface. It owns the
// terminal and its 100 ms tick.
#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QSet>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "app/HandlerTable.h"
#include "ground/Form.h"

class QAction;
class QKeySequence;
class QMessageBox;

namespace Ui {
class TForm1;
}

namespace varda {

class CoreGate;
class FileSource;
class FormControls;
class Pauser;
class QtCanvas;
class SerialLink;

class TForm1 final : public QMainWindow, public Form {
    Q_OBJECT
public:
    TForm1(SerialLink& link, Pauser& pauser, FileSource& files, QWidget* parent = nullptr);
    ~TForm1() override;

    Terminal& terminal() { return *m_terminal; }
    const FormControls& controls() const { return *m_controls; }
    QTimer& timer1() { return m_timer1; }
    // Scripted and test runs skip the message boxes of the start-up; later ones still show.
    void setSkipStartupMessages(bool skip) { m_skipStartupMessages = skip; }
    bool windowShown() const { return m_windowShown; }
    // Runs a handler as the window runs every event: an error that escapes it is shown in an error box
    // and the program runs on.
    void dispatch(const std::function<void()>& handler);
    // Where the link thread and this window's thread meet: every handler runs inside it, and a modal
    // box lets the link thread in while it is open. Without one (tests that feed the core directly) the
    // window's thread is the only one.
    // `leaving` runs first as the window goes, while its core is still whole (the port stops handing
    // reads to it).
    void setCoreGate(CoreGate* gate, std::function<void()> leaving) {
        m_gate = gate;
        m_leaving = std::move(leaving);
    }
    // Brings the screen up to date with what the terminal has shown since the last time: received
    // text, status panels and pictures. The screen clock does so kScreenPeriodMs after the first change,
    // so a receive event never waits for painting and a burst of events is painted once.
    void showPending();
    static constexpr int kScreenPeriodMs = 30;

    // Form.
    void setCaption(Ctl ctl, std::string_view caption) override;
    std::string caption(Ctl ctl) const override;
    void setText(Ctl ctl, std::string_view text) override;
    std::string text(Ctl ctl) const override;
    void setTick(Ctl ctl, bool ticked) override;
    bool tick(Ctl ctl) const override;
    void setVisible(Ctl ctl, bool visible) override;
    bool visible(Ctl ctl) const override;
    void setDown(Ctl ctl) override;
    bool down(Ctl ctl) const override;
    void setSelected(Ctl ctl) override;
    bool selected(Ctl ctl) const override;
    void setPosition(Ctl ctl, int position) override;
    int position(Ctl ctl) const override;
    void setColor(Ctl ctl, Rgb color) override;
    void setFontColor(Ctl ctl, Rgb color) override;
    Rgb windowColor() const override;
    void setPanelText(int panel, std::string_view text) override;
    std::string panelText(int panel) const override;
    void outputAppend(std::uint8_t byte) override;
    void outputBackspace() override;
    void outputNewLine() override;
    void setFocus(Ctl ctl) override;
    void beep() override;
    void showModalMessage(std::string_view title, std::string_view text) override;
    void showError(std::string_view title, std::string_view text) override;
    bool errorOpen() const override;
    void showWindow() override;
    void quit() override;
    Canvas& canvas(Ctl ctl) override;

    using QMainWindow::setVisible;
    using QMainWindow::setFocus;

signals:
    // The warning sound was given (one per operator action that found the transmit ring full).
    void beeped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyPixelFonts();
    void connectEvents();
    void connectEventsOf(QObject* object);
    void connectMenuEntry(QAction* action, PlainHandler handler);
    void connectMenuShortcuts();
    void connectAccelerators();
    // The control that Alt+letter clicks: see acceleratorOwner in TForm1.cpp.
    QObject* acceleratorOwner(const QKeySequence& key) const;
    // The handler the form file names for an event of the object, or null when it names none; a name
    // the terminal does not know is a mistake in the form file and aborts.
    const Handler* eventHandler(QObject* object, const char* event);
    // The same, for an event that brings the arguments of H; a handler that takes others aborts.
    template <class H>
    std::optional<H> typedHandler(QObject* object, const char* event);
    void run(PlainHandler handler);
    QWidget* widget(Ctl ctl) const;

    std::unique_ptr<Ui::TForm1> m_ui;
    std::unique_ptr<FormControls> m_controls;
    std::unique_ptr<QtCanvas> m_spektrumCanvas;
    std::unique_ptr<QtCanvas> m_tuningCanvas;
    std::unique_ptr<Terminal> m_terminal;
    QTimer m_timer1;
    QTimer m_screenClock;
    // Status panel texts as the terminal gave them, until shown.
    std::array<std::optional<QString>, 9> m_panelTexts;
    // One bit per panel given a text since the last screen update.
    unsigned m_panelsChanged = 0;
    std::map<QObject*, PlainHandler> m_doubleClicks;
    // The events the form file names on the control being connected that are not connected yet.
    QSet<QByteArray> m_unconnected;
    QPointer<QMessageBox> m_errorBox;
    bool m_skipStartupMessages = false;
    bool m_windowShown = false;
    // The key whose shortcut comes next is a held key's repeat.
    bool m_acceleratorRepeat = false;
    CoreGate* m_gate = nullptr;
    std::function<void()> m_leaving;
};

}  // namespace varda
