#pragma once
// What the core needs of the window, addressed by control name. The window keeps some option states
// only in its controls (a menu tick, an edit's text); they are read back through this interface.
// Texts are Windows-1252 byte strings: one char is one byte as it travels on the line.
// Setters never run handlers: the core runs a handler itself where selecting a control from code
// must run it (a radio button that becomes selected), so the window blocks echo while it shows state.
#include <cstdint>
#include <string>
#include <string_view>

#include "ground/Canvas.h"

namespace varda {

// The controls of the main window, by their given names.
enum class Ctl {
    TForm1,  // the window itself (its caption)
    // Tool row.
    GroupBox2, BPSKSpeedButton, QPSKSpeedButton, REV, RXSpeedButton, OnAirPanel, TXSpeedButton,
    Button2, Button3, MEMO, GroupBox3, RadioButton1, RadioButton2, MONIButton, DCDButton, AFCButton,
    Button1,
    // Text windows.
    OUTPUT, INPUT,
    // Memory box.
    MEMBOX, M1, M2, M3, M4, M5, M6, R1, R2, R3, R4, R5, R6,
    // Group calls.
    Label1, call1, call2, call3, call4, call5, FASTAFC,
    // Spectrum area.
    Spektrum, MODE, FREL, mx, my, GroupBox1, OFFButton, NarrowButton, WideButton, specoffset, SPLEV,
    AVG, Tuning, FTUNE, Label2, Button5,
    // Bottom row.
    Aussteuerung, Label3, NFAmp, NF, MYCALL, MYCButton, cwcll, StatusBar1,
    // Main menu.
    Options1, N1, N2, FastUp1, FastDown1, RX1, TX1, Com11, Com21, Com31, Com41,
    Fsample1, RRCF, Umlaute1, IQ1, PSK161, PSK211, PSK311, PSK421, PSK621, PSK1241,
    QPSK51, QPSK71, QPSK81, QPSK91,
    Info1, Version1,
};

class Form {
public:
    virtual ~Form() = default;

    // Caption of a button, label, group box, panel, menu entry or of the window (Ctl::TForm1).
    virtual void setCaption(Ctl ctl, std::string_view caption) = 0;
    virtual std::string caption(Ctl ctl) const = 0;
    // Text of an edit or memo.
    virtual void setText(Ctl ctl, std::string_view text) = 0;
    virtual std::string text(Ctl ctl) const = 0;
    // Tick mark of a menu entry; ticking an entry of a radio group unticks the others of the group.
    virtual void setTick(Ctl ctl, bool ticked) = 0;
    virtual bool tick(Ctl ctl) const = 0;
    virtual void setVisible(Ctl ctl, bool visible) = 0;
    virtual bool visible(Ctl ctl) const = 0;
    // Speed buttons: setting one down raises the other of its pair.
    virtual void setDown(Ctl ctl) = 0;
    virtual bool down(Ctl ctl) const = 0;
    // Radio buttons: selecting one deselects the others of its group box. No handler runs.
    virtual void setSelected(Ctl ctl) = 0;
    virtual bool selected(Ctl ctl) const = 0;
    // Up-downs and the progress bar.
    virtual void setPosition(Ctl ctl, int position) = 0;
    virtual int position(Ctl ctl) const = 0;
    // Background colour of a panel or an edit; font colour of a text control.
    virtual void setColor(Ctl ctl, Rgb color) = 0;
    virtual void setFontColor(Ctl ctl, Rgb color) = 0;
    // The system's window background colour (clWindow).
    virtual Rgb windowColor() const = 0;
    // Status bar panel 0..8.
    virtual void setPanelText(int panel, std::string_view text) = 0;
    virtual std::string panelText(int panel) const = 0;

    // The received text window: append to the current line, remove the current line's last character
    // (nothing on an empty line), start a new current line. The window scrolls to the changed line.
    virtual void outputAppend(std::uint8_t byte) = 0;
    virtual void outputBackspace() = 0;
    virtual void outputNewLine() = 0;

    virtual void setFocus(Ctl ctl) = 0;
    virtual void beep() = 0;
    // A modal box; returns when the operator dismisses it (events and ticks run meanwhile).
    virtual void showModalMessage(std::string_view title, std::string_view text) = 0;
    // An error box that does not hold up the caller; a second one is not opened while one is open.
    virtual void showError(std::string_view title, std::string_view text) = 0;
    virtual bool errorOpen() const = 0;
    // Shows the main window once the start-up has ended; while an error box is open, once it is dismissed.
    virtual void showWindow() = 0;
    // Ends the program.
    virtual void quit() = 0;

    // The drawing surface of an image control (Spektrum, Tuning).
    virtual Canvas& canvas(Ctl ctl) = 0;
};

}  // namespace varda
