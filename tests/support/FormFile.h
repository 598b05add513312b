#pragma once
// The main window as its form file (TForm1.ui) describes it, read without Qt: every control's starting
// caption or text, tick, visibility, pressed or selected state, position and colours; the groups in
// which one control's state excludes the others'; the status bar's panel texts; and the handler each
// control event runs. The fake window starts from this, so the core's tests see the window the form
// file builds, and a window test holds the real window against it.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ground/Canvas.h"
#include "ground/ControlNames.h"

namespace varda::test {

// What the window keeps of a control, as the core reads it back through Form.
struct ControlState {
    std::string caption;
    std::string text;
    bool tick = false;
    bool visible = true;
    // A speed button's pressed state and a radio button's selection: the window's controls keep one
    // checked state for both.
    bool checked = false;
    int position = 0;
    std::optional<Rgb> color;      // background: the window or base role of its palette
    std::optional<Rgb> fontColor;  // the role its text is written in
};

struct FormControl {
    ControlState initial;
    // The controls whose state excludes this one's, itself included: the speed buttons of one button
    // group, the radio buttons of one parent, the menu entries of one action group. Empty for none.
    std::vector<Ctl> group;
    // The handler's name by event ("onClick", "onDblClick", "onMouseDown", ...).
    std::map<std::string, std::string, std::less<>> handlers;
};

class FormFile {
public:
    // The main window's form file, read at the first call and kept for the process.
    static const FormFile& mainWindow();

    // Throws std::runtime_error when the file cannot be read or a control of the window is missing.
    explicit FormFile(const std::string& path);

    const FormControl& control(Ctl ctl) const { return m_controls[static_cast<std::size_t>(ctl)]; }
    // Status bar panels 0..8.
    const std::vector<std::string>& panels() const { return m_panels; }

private:
    std::array<FormControl, kControlCount> m_controls{};
    std::vector<std::string> m_panels;
};

}  // namespace varda::test
