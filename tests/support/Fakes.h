#pragma once
// Test doubles of the core's four ways out: a window that keeps every control's state and draws on
// pixel grids, a serial line and pauser that write one shared log, and files held in memory.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ground/Context.h"
#include "tests/support/FormFile.h"

namespace varda::test {

// A pixel surface that follows the window's drawing rules (lines leave out their end pixel, a text
// fills its cells). It draws no glyphs: each text is recorded with its font colour.
class PixelCanvas final : public Canvas {
public:
    struct TextCall {
        int x, y;
        std::string text;
        Rgb color;
    };

    PixelCanvas(int width, int height);

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void setPenColor(Rgb color) override { m_pen = color; }
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(int x1, int y1, int x2, int y2, Rgb fill) override;
    void ellipse(int x1, int y1, int x2, int y2, Rgb fill) override;
    void text(int x, int y, std::string_view text, Rgb fontColor, Rgb cellColor) override;

    Rgb pixel(int x, int y) const;
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    // Columns 0..width-1 of row y, or rows of column x, where the colour is found.
    std::vector<int> columnsWith(int y, Rgb color) const;
    std::vector<int> rowsWith(int x, Rgb color) const;
    // Every pixel with that colour, counted.
    int count(Rgb color) const;
    void fill(Rgb color);

    std::vector<TextCall> texts;
    int lineCalls = 0;

private:
    void plot(int x, int y, Rgb color);

    int m_width, m_height;
    std::vector<Rgb> m_pixels;
    Rgb m_pen{};
    int m_x = 0, m_y = 0;
};

// What crossed the line, in order: bytes sent and the pauses before them.
struct LineEvent {
    enum Kind { Byte, ShortPause, LongPause } kind;
    std::uint8_t value = 0;
    friend bool operator==(const LineEvent&, const LineEvent&) = default;
};

class LineLog {
public:
    std::vector<LineEvent> events;
    void clear() { events.clear(); }
    std::vector<std::uint8_t> bytes() const;
    // "00 03 long 07 long CC": bytes in upper-case hex, pauses as "short" and "long".
    std::string str() const;
};

class FakeSerial final : public SerialLink {
public:
    explicit FakeSerial(LineLog& log) : m_log(log) {}
    void send(std::uint8_t byte) override {
        if (isOpen) m_log.events.push_back({LineEvent::Byte, byte});
        ++sendCalls;
    }
    void selectPort(int portNumber) override { selectedPort = portNumber; }
    bool open() override {
        ++openCalls;
        if (!isOpen) isOpen = openSucceeds;
        return isOpen;
    }
    void close() override {
        isOpen = false;
        ++closeCalls;
    }

    bool openSucceeds = true;
    bool isOpen = true;
    int selectedPort = 2;
    int openCalls = 0, closeCalls = 0, sendCalls = 0;

private:
    LineLog& m_log;
};

class FakePauser final : public Pauser {
public:
    explicit FakePauser(LineLog& log) : m_log(log) {}
    void shortPause() override { m_log.events.push_back({LineEvent::ShortPause, 0}); }
    void longPause() override { m_log.events.push_back({LineEvent::LongPause, 0}); }

private:
    LineLog& m_log;
};

class FakeFiles final : public FileSource {
public:
    std::optional<std::vector<std::uint8_t>> readStart(const std::string& name, std::size_t limit) override;
    void put(const std::string& name, std::string_view content);
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::vector<std::string> reads;
    // Bytes handed out by all reads together.
    std::size_t bytesRead = 0;
};

// A window that remembers what the core set. It starts as the form file describes the window
// (FormFile.h), and its speed buttons, radio buttons and menu ticks exclude one another in the groups
// the form file gives them. A derived form may hand out other canvases.
class FakeForm : public Form {
public:
    static constexpr Rgb kWindowColor{255, 255, 255};

    FakeForm();

    void setCaption(Ctl ctl, std::string_view caption) override { control(ctl).caption = caption; }
    std::string caption(Ctl ctl) const override { return at(ctl).caption; }
    void setText(Ctl ctl, std::string_view text) override { control(ctl).text = text; }
    std::string text(Ctl ctl) const override { return at(ctl).text; }
    void setTick(Ctl ctl, bool ticked) override;
    bool tick(Ctl ctl) const override { return at(ctl).tick; }
    void setVisible(Ctl ctl, bool visible) override { control(ctl).visible = visible; }
    bool visible(Ctl ctl) const override { return at(ctl).visible; }
    void setDown(Ctl ctl) override;
    bool down(Ctl ctl) const override { return at(ctl).checked; }
    void setSelected(Ctl ctl) override;
    bool selected(Ctl ctl) const override { return at(ctl).checked; }
    void setPosition(Ctl ctl, int position) override { control(ctl).position = position; }
    int position(Ctl ctl) const override { return at(ctl).position; }
    void setColor(Ctl ctl, Rgb color) override { control(ctl).color = color; }
    void setFontColor(Ctl ctl, Rgb color) override { control(ctl).fontColor = color; }
    Rgb windowColor() const override { return windowColour; }
    void setPanelText(int panel, std::string_view text) override { panels.at(static_cast<std::size_t>(panel)) = text; }
    std::string panelText(int panel) const override { return panels.at(static_cast<std::size_t>(panel)); }
    void outputAppend(std::uint8_t byte) override { lines.back().push_back(static_cast<char>(byte)); }
    void outputBackspace() override {
        if (!lines.back().empty()) lines.back().pop_back();
    }
    void outputNewLine() override { lines.emplace_back(); }
    void setFocus(Ctl ctl) override { focus = ctl; }
    void beep() override { ++beeps; }
    void showModalMessage(std::string_view title, std::string_view text) override;
    void showError(std::string_view title, std::string_view text) override;
    bool errorOpen() const override { return errorIsOpen; }
    void showWindow() override { ++windowShown; }
    void quit() override { ++quitCalls; }
    Canvas& canvas(Ctl ctl) override;

    ControlState& control(Ctl ctl) { return m_controls[static_cast<std::size_t>(ctl)]; }
    Rgb colorOf(Ctl ctl) const { return at(ctl).color.value_or(Rgb{}); }
    std::optional<Rgb> fontColorOf(Ctl ctl) const { return at(ctl).fontColor; }

    std::vector<std::string> panels;
    std::vector<std::string> lines{std::string()};  // OUTPUT, the last line is the current one
    struct Box {
        std::string title, text;
    };
    std::vector<Box> modalBoxes;
    std::vector<Box> errors;
    bool errorIsOpen = false;  // a test closes the box by setting this false
    std::optional<Ctl> focus;
    Rgb windowColour = kWindowColor;
    int beeps = 0;
    int windowShown = 0;
    int quitCalls = 0;
    PixelCanvas spektrum{631, 148};
    PixelCanvas tuning{66, 66};

private:
    const ControlState& at(Ctl ctl) const { return m_controls[static_cast<std::size_t>(ctl)]; }
    // Clears the flag on every control of ctl's group (see FormControl::group).
    void clearGroup(Ctl ctl, bool ControlState::*flag);

    std::array<ControlState, kControlCount> m_controls;
};

// A terminal-facing bundle: state, fakes and the context that ties them, for subsystem tests.
struct Rig {
    LineLog log;
    FakeForm form;
    FakeSerial serial{log};
    FakePauser pauser{log};
    FakeFiles files;
    TerminalState state = runningState();
    Context ctx{state, form, serial, pauser, files};
};

}  // namespace varda::test
