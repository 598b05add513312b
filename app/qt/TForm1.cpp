#include "app/qt/TForm1.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QShortcutEvent>
#include <QSignalBlocker>

#include <exception>

#include "app/Terminal.h"
#include "app/qt/FormControls.h"
#include "app/qt/ImageView.h"
#include "app/qt/InputBox.h"
#include "app/qt/QtCanvas.h"
#include "app/qt/UpDown.h"
#include "ui_TForm1.h"

namespace varda {

namespace {

using Handler = void (Terminal::*)();

struct Event {
    Ctl ctl;
    Handler handler;
};

// Buttons and speed buttons: every click runs the handler, also on a speed button already pressed.
constexpr Event kClicks[] = {
    {Ctl::BPSKSpeedButton, &Terminal::MBPSKClick}, {Ctl::QPSKSpeedButton, &Terminal::MQPSKClick},
    {Ctl::REV, &Terminal::REVClick},               {Ctl::RXSpeedButton, &Terminal::RXMClick},
    {Ctl::TXSpeedButton, &Terminal::TXMClick},     {Ctl::Button2, &Terminal::CQButtonClick},
    {Ctl::Button3, &Terminal::RigButtonClick},     {Ctl::MEMO, &Terminal::MEMOClick},
    {Ctl::MONIButton, &Terminal::MONIButtonClick}, {Ctl::DCDButton, &Terminal::DCDButtonClick},
    {Ctl::AFCButton, &Terminal::AFCButtonClick},   {Ctl::Button1, &Terminal::ExitClick},
    {Ctl::M1, &Terminal::M1Click},                 {Ctl::M2, &Terminal::M2Click},
    {Ctl::M3, &Terminal::M3Click},                 {Ctl::M4, &Terminal::M4Click},
    {Ctl::M5, &Terminal::M5Click},                 {Ctl::M6, &Terminal::M6Click},
    {Ctl::R1, &Terminal::R1Click},                 {Ctl::R2, &Terminal::R2Click},
    {Ctl::R3, &Terminal::R3Click},                 {Ctl::R4, &Terminal::R4Click},
    {Ctl::R5, &Terminal::R5Click},                 {Ctl::R6, &Terminal::R6Click},
    {Ctl::FASTAFC, &Terminal::FASTAFCClick},       {Ctl::AVG, &Terminal::AVGClick},
    {Ctl::Button5, &Terminal::Button5Click},       {Ctl::MYCButton, &Terminal::MYCButtonClick},
    {Ctl::cwcll, &Terminal::cwcllClick},
};

// Radio buttons: the handler runs when the button becomes selected, not when it is clicked again.
constexpr Event kSelections[] = {
    {Ctl::RadioButton1, &Terminal::CWIDONButtonClick}, {Ctl::RadioButton2, &Terminal::CWIDOFFButtonClick},
    {Ctl::OFFButton, &Terminal::OFFButtonClick},       {Ctl::NarrowButton, &Terminal::NarrowButtonClick},
    {Ctl::WideButton, &Terminal::WideButtonClick},
};

// Double clicks on the callsigns of the group.
constexpr Event kDoubleClicks[] = {
    {Ctl::call1, &Terminal::call1DblC}, {Ctl::call2, &Terminal::call2dblc}, {Ctl::call3, &Terminal::call3dblc},
    {Ctl::call4, &Terminal::call4dblc}, {Ctl::call5, &Terminal::call5dblc},
};

constexpr Event kMenuEntries[] = {
    {Ctl::N1, &Terminal::N1Click},           {Ctl::N2, &Terminal::N2Click},
    {Ctl::FastUp1, &Terminal::FastUp1Click}, {Ctl::FastDown1, &Terminal::FastDown1Click},
    {Ctl::RX1, &Terminal::RXMClick},         {Ctl::TX1, &Terminal::TXMClick},
    {Ctl::Com11, &Terminal::Com11Click},     {Ctl::Com21, &Terminal::Com21Click},
    {Ctl::Com31, &Terminal::Com31Click},     {Ctl::Com41, &Terminal::Com41Click},
    {Ctl::RRCF, &Terminal::RRCFClick},       {Ctl::Umlaute1, &Terminal::Umlaute1Click},
    {Ctl::IQ1, &Terminal::IQ1Click},         {Ctl::PSK161, &Terminal::PSK161Click},
    {Ctl::PSK211, &Terminal::PSK211Click},   {Ctl::PSK311, &Terminal::PSK311Click},
    {Ctl::PSK421, &Terminal::PSK421Click},   {Ctl::PSK621, &Terminal::PSK621Click},
    {Ctl::PSK1241, &Terminal::PSK1241Click}, {Ctl::QPSK51, &Terminal::QPSK51Click},
    {Ctl::QPSK71, &Terminal::QPSK71Click},   {Ctl::QPSK81, &Terminal::QPSK81Click},
    {Ctl::QPSK91, &Terminal::QPSK91Click},   {Ctl::Version1, &Terminal::Version1Click},
};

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
    connectMenu();
    connectAccelerators();

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(100);
    connect(&m_timer1, &QTimer::timeout, this, [this] { dispatch([this] { m_terminal->Timer1Timer(); }); });
    m_timer1.start();
}

TForm1::~TForm1() = default;

void TForm1::dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        showError(kApplicationTitle, error.what());
    }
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

void TForm1::connectEvents() {
    for (const auto& [ctl, handler] : kClicks) {
        connect(m_controls->get<QAbstractButton>(ctl), &QAbstractButton::clicked, this,
                [this, h = handler] { dispatch([this, h] { (m_terminal.get()->*h)(); }); });
    }
    for (const auto& [ctl, handler] : kSelections) {
        connect(m_controls->get<QAbstractButton>(ctl), &QAbstractButton::toggled, this, [this, h = handler](bool on) {
            if (on) dispatch([this, h] { (m_terminal.get()->*h)(); });
        });
    }
    for (const auto& event : kDoubleClicks) m_controls->get<QWidget>(event.ctl)->installEventFilter(this);

    connect(m_ui->SPLEV, &UpDown::clicked, this, [this] { dispatch([this] { m_terminal->SPLEVClick(); }); });
    connect(m_ui->NF, &UpDown::clicked, this, [this] { dispatch([this] { m_terminal->NFClick(); }); });
    connect(m_ui->FTUNE, &UpDown::clicked, this,
            [this](bool up) { dispatch([this, up] { m_terminal->FTUNEClick(up); }); });

    connect(m_ui->Spektrum, &ImageView::pressed, this, [this] { dispatch([this] { m_terminal->drawlines(); }); });
    connect(m_ui->Spektrum, &ImageView::moved, this,
            [this](QPoint p) { dispatch([this, p] { m_terminal->getfreq(p.x(), p.y()); }); });
    connect(m_ui->Spektrum, &ImageView::released, this,
            [this](QPoint p) { dispatch([this, p] { m_terminal->setfreq(p.x()); }); });

    // The box asks for each code whether the ring took it, so a paste stops where the ring is full.
    m_ui->INPUT->setCodeTaker([this](std::uint8_t code) {
        bool taken = false;
        dispatch([this, code, &taken] { taken = m_terminal->INPUTKeyPress(code); });
        return taken;
    });
}

void TForm1::connectMenu() {
    for (const auto& [ctl, handler] : kMenuEntries) {
        QAction* action = m_controls->get<QAction>(ctl);
        connect(action, &QAction::triggered, this, [this, action, h = handler](bool checked) {
            // A menu tick is the handler's to set: undo the tick Qt toggled on its own before the handler
            // runs, so the handler sees the entry as it was.
            if (action->isCheckable()) {
                const QSignalBlocker blocker(action);
                action->setChecked(!checked);
            }
            dispatch([this, h] { (m_terminal.get()->*h)(); });
        });
    }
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
    for (const Ctl ctl : FormControls::all()) {
        if (auto* button = m_controls->get<QAbstractButton>(ctl)) button->installEventFilter(this);
    }
    menuBar()->installEventFilter(this);
}

QObject* TForm1::acceleratorOwner(const QKeySequence& key) const {
    // The controls in the order of the window's control table, the menu bar's menus last: the first
    // control shown whose caption marks the letter owns it.
    for (const Ctl ctl : FormControls::all()) {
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
    if (event->type() == QEvent::Shortcut) {
        // Left alone, Qt only moves the focus on a letter two controls share, or opens the menu.
        if (auto* button = qobject_cast<QAbstractButton*>(acceleratorOwner(static_cast<QShortcutEvent*>(event)->key()))) {
            button->animateClick();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (const auto& [ctl, handler] : kDoubleClicks) {
            if (m_controls->object(ctl) == watched) dispatch([this, h = handler] { (m_terminal.get()->*h)(); });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace varda
