#pragma once
// The terminal's handlers of window events by their given names. The form file (TForm1.ui) names the
// handler each control event runs, as it names the control's caption; the window connects each event
// to the handler of that name, and the tests look handlers up the same way.
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "app/Terminal.h"

namespace varda {

// A handler with the arguments its event brings: none, the arrow of an up-down (true for up), a
// pointer position, a pointer column, or a typed character code (the handler says whether it took it).
using PlainHandler = void (Terminal::*)();
using ArrowHandler = void (Terminal::*)(bool);
using PointHandler = void (Terminal::*)(int, int);
using ColumnHandler = void (Terminal::*)(int);
using KeyHandler = bool (Terminal::*)(std::uint8_t);
using Handler = std::variant<PlainHandler, ArrowHandler, PointHandler, ColumnHandler, KeyHandler>;

struct NamedHandler {
    std::string_view name;
    Handler handler;
};

// Every handler a control event can run (the tick and the serial receive event are not controls').
std::span<const NamedHandler> windowHandlers();
// The handler of that name, or null.
const Handler* findHandler(std::string_view name);

}  // namespace varda
