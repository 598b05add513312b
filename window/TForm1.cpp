#include "window/TForm1.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QShortcut>
#include <QShortcutEvent>
#include <QSignalBlocker>

#include <exception>
#include <optional>
#include <string>
#include <variant>

#include "app/CoreGate.h"
#include "app/HandlerTable.h"
#include "app/Terminal.h"
#include "ground/ControlNames.h"
#include "ui_TForm1.h"
#include "window/FormControls.h"
#include "window/ImageView.h"
#include "window/InputBox.h"
#include "window/QtCanvas.h"
#include "window/UpDown.h"

namespace varda {

namespace {

// The events of a control the form file can name a handler for, as dynamic properties of the control.
// Every dynamic property whose name begins with "on" names the handler of an event.
constexpr const char* kOnClick = "onClick";
constexpr const char* kOnDblClick = "onDblClick";
constexpr const char* kOnMouseDown = "onMouseDown";
constexpr const char* kOnMouseMove = "onMouseMove";
constexpr const char* kOnMouseUp = "onMouseUp";
constexpr const char* kOnKeyPress = "onKeyPress";

}  // namespace

TForm1::TForm1(SerialLink& link, Pauser& pauser, FileSource& files, QWidget* parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::TForm1>()) {
    m_ui->setupUi(this);
    applyPixelFonts();
    // An edit shows the start of a text too long for it, as the operator reads it.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->setCursorPosition(0);
    move(property("screenPosition").toPoint());
    // The client area has the size the form gives it; the window wraps it and the menu bar, and the
    // operator cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_controls = std::make_unique<FormControls>(*this);
    m_spektrumCanvas = std::make_unique<QtCanvas>(*m_ui->Spektrum);
    m_tuningCanvas = std::make_unique<QtCanvas>(*m_ui->Tuning);
    m_terminal = std::make_unique<Terminal>(*this, link, pauser, files);

    connectEvents();
    connectMenuShortcuts();
    connectAccelerators();

    m_screenClock.setSingleShot(true);
    m_screenClock.setInterval(kScreenPeriodMs);
    connect(&m_screenClock, &QTimer::timeout, this, &TForm1::showPending);
    const auto screenChanged = [this] {
        if (!m_screenClock.isActive()) m_screenClock.start();
    };
    m_ui->OUTPUT->setOnPending(screenChanged);
    m_ui->Spektrum->setOnChange(screenChanged);
    m_ui->Tuning->setOnChange(screenChanged);

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(100);
    connect(&m_timer1, &QTimer::timeout, this, [this] { dispatch([this] { m_terminal->Timer1Timer(); }); });
    m_timer1.start();
}

TForm1::~TForm1() {
    if (m_leaving) m_leaving();
}

void TForm1::dispatch(const std::function<void()>& handler) {
    CoreGate::Window inside(m_gate);
    try {
        handler();
    } catch (const std::exception& error) {
        showError(kApplicationTitle, error.what());
    }
    if (m_gate) m_terminal->mirrorWindow();
}

void TForm1::applyPixelFonts() {
    // The form file holds font sizes in pixels as a property of their own, because its font element
    // knows only points and the window is laid out in pixels.
    QList<QWidget*> widgets = findChildren<QWidget*>();
    widgets.prepend(this);
    for (QWidget* w : widgets) {
        const QVariant pixels = w->property("fontPixelSize");
        if (!pixels.isValid()) continue;
        QFont font = w->font();
        font.setPixelSize(pixels.toInt());
        w->setFont(font);
    }
}

const Handler* TForm1::eventHandler(QObject* object, const char* event) {
    const QVariant name = object->property(event);
    if (!name.isValid()) return nullptr;
    m_unconnected.remove(QByteArray(event));
    const std::string text = name.toString().toStdString();
    const Handler* handler = findHandler(text);
    if (!handler) {
        qFatal("TForm1.ui: %s of %s names no handler: %s", event, qPrintable(object->objectName()), text.c_str());
    }
    return handler;
}

template <class H>
std::optional<H> TForm1::typedHandler(QObject* object, const char* event) {
    const Handler* handler = eventHandler(object, event);
    if (!handler) return std::nullopt;
    const H* typed = std::get_if<H>(handler);
    if (!typed) qFatal("TForm1.ui: %s of %s takes other arguments", event, qPrintable(object->objectName()));
    return *typed;
}

void TForm1::connectEvents() {
    for (const Ctl ctl : allControls()) {
        QObject* object = m_controls->object(ctl);
        m_unconnected.clear();
        for (const QByteArray& property : object->dynamicPropertyNames()) {
            if (property.startsWith("on")) m_unconnected.insert(property);
        }
        connectEventsOf(object);
        // An event the form file names on a control that never raises it would silently do nothing.
        if (!m_unconnected.isEmpty()) {
            qFatal("TForm1.ui: %s has no event %s", qPrintable(object->objectName()),
                   m_unconnected.begin()->constData());
        }
    }
}

void TForm1::connectEventsOf(QObject* object) {
    if (const auto h = typedHandler<PlainHandler>(object, kOnDblClick)) {
        m_doubleClicks.emplace(object, *h);
        object->installEventFilter(this);
    }
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (const auto h = typedHandler<PlainHandler>(object, kOnClick)) connectMenuEntry(action, *h);
    } else if (auto* radio = qobject_cast<QRadioButton*>(object)) {
        // A radio button runs its handler when it becomes selected, not when it is clicked again.
        if (const auto h = typedHandler<PlainHandler>(object, kOnClick)) {
            connect(radio, &QRadioButton::toggled, this, [this, h = *h](bool on) {
                if (on) run(h);
            });
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        // Every click runs the handler, also on a speed button already pressed.
        if (const auto h = typedHandler<PlainHandler>(object, kOnClick)) {
            connect(button, &QAbstractButton::clicked, this, [this, h = *h] { run(h); });
        }
    } else if (auto* upDown = qobject_cast<UpDown*>(object)) {
        // An up-down runs its handler only when an arrow moved it; the handler may take the arrow.
        if (const Handler* h = eventHandler(object, kOnClick)) {
            if (const auto* arrow = std::get_if<ArrowHandler>(h)) {
                connect(upDown, &UpDown::clicked, this, [this, a = *arrow](bool up) {
                    dispatch([this, a, up] { (m_terminal.get()->*a)(up); });
                });
            } else if (const auto plain = typedHandler<PlainHandler>(object, kOnClick)) {
                connect(upDown, &UpDown::clicked, this, [this, p = *plain] { run(p); });
            }
        }
    } else if (auto* image = qobject_cast<ImageView*>(object)) {
        if (const auto h = typedHandler<PlainHandler>(object, kOnMouseDown)) {
            connect(image, &ImageView::pressed, this, [this, h = *h] { run(h); });
        }
        if (const auto h = typedHandler<PointHandler>(object, kOnMouseMove)) {
            connect(image, &ImageView::moved, this,
                    [this, h = *h](QPoint p) { dispatch([this, h, p] { (m_terminal.get()->*h)(p.x(), p.y()); }); });
        }
        if (const auto h = typedHandler<ColumnHandler>(object, kOnMouseUp)) {
            connect(image, &ImageView::released, this,
                    [this, h = *h](QPoint p) { dispatch([this, h, p] { (m_terminal.get()->*h)(p.x()); }); });
        }
    } else if (auto* input = qobject_cast<InputBox*>(object)) {
        // The box asks for each code whether the ring took it, so a paste stops where the ring is full.
        if (const auto h = typedHandler<KeyHandler>(object, kOnKeyPress)) {
            input->setCodeTaker([this, h = *h](std::uint8_t code) {
                bool taken = false;
                dispatch([this, h, code, &taken] { taken = (m_terminal.get()->*h)(code); });
                return taken;
            });
        }
    }
}

void TForm1::connectMenuEntry(QAction* action, PlainHandler handler) {
    connect(action, &QAction::triggered, this, [this, action, handler](bool checked) {
        // A menu tick is the handler's to set: undo the tick Qt toggled on its own before the handler
        // runs, so the handler sees the entry as it was.
        if (action->isCheckable()) {
            const QSignalBlocker blocker(action);
            action->setChecked(!checked);
        }
        run(handler);
    });
}

void TForm1::run(PlainHandler handler) {
    dispatch([this, handler] { (m_terminal.get()->*handler)(); });
}

void TForm1::connectMenuShortcuts() {
    // A hidden entry's shortcut must still work, and Qt ignores the shortcut of an invisible action, so
    // each menu shortcut belongs to the window and triggers its entry.
    for (QAction* action : findChildren<QAction*>()) {
        const QKeySequence key = action->shortcut();
        if (key.isEmpty()) continue;
        action->setShortcut(QKeySequence());
        auto* shortcut = new QShortcut(key, this);
        shortcut->setObjectName(action->objectName() + QStringLiteral("Shortcut"));
        connect(shortcut, &QShortcut::activated, action, &QAction::trigger);
    }
}

void TForm1::connectAccelerators() {
    // Qt raises an Alt+letter at the buttons and the menu bar whose captions carry that letter; every
    // one of them passes it through acceleratorOwner, so a shared letter runs one handler, not none.
    for (const Ctl ctl : allControls()) {
        if (auto* button = m_controls->get<QAbstractButton>(ctl)) button->installEventFilter(this);
    }
    menuBar()->installEventFilter(this);
    // The window sees each key's shortcut query, which tells a held key's repeats from new presses.
    installEventFilter(this);
    // Accelerators do not depend on Shift. Qt knows only Alt+letter from the captions, so Alt+Shift+letter
    // is the window's own shortcut, asking the same owner as Alt+letter does.
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) {
        auto* shifted = new QShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key(key)), this);
        shifted->setAutoRepeat(false);
        connect(shifted, &QShortcut::activated, this, [this, key] {
            QObject* owner = acceleratorOwner(QKeySequence(Qt::ALT | Qt::Key(key)));
            if (auto* button = qobject_cast<QAbstractButton*>(owner)) {
                button->click();
            } else if (auto* menu = qobject_cast<QMenu*>(owner)) {
                menuBar()->setActiveAction(menu->menuAction());
            }
        });
    }
}

QObject* TForm1::acceleratorOwner(const QKeySequence& key) const {
    // The controls in the order of the window's control table, the menu bar's menus last: the first
    // control shown whose caption marks the letter owns it.
    for (const Ctl ctl : allControls()) {
        QObject* object = m_controls->object(ctl);
        if (auto* button = qobject_cast<QAbstractButton*>(object)) {
            if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == key) return button;
        } else if (auto* menu = qobject_cast<QMenu*>(object)) {
            const QAction* title = menu->menuAction();
            if (title->isVisible() && menuBar()->actions().contains(title) && QKeySequence::mnemonic(menu->title()) == key) {
                return menu;
            }
        }
    }
    return nullptr;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && watched == this) {
        m_acceleratorRepeat = static_cast<QKeyEvent*>(event)->isAutoRepeat();
    }
    if (event->type() == QEvent::Shortcut && watched != this) {
        // Holding the key down does not repeat the control.
        if (m_acceleratorRepeat) return true;
        // Left alone, Qt only moves the focus on a letter two controls share, or opens the menu. The click
        // is immediate: an animated one restarts on a second press within its 100 ms and runs once.
        if (auto* button = qobject_cast<QAbstractButton*>(acceleratorOwner(static_cast<QShortcutEvent*>(event)->key()))) {
            button->click();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (const auto found = m_doubleClicks.find(watched); found != m_doubleClicks.end()) run(found->second);
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace varda
