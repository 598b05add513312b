#pragma once
// What every subsystem of the terminal works with: the shared state and the four ways out to the
// world (window, serial line, pauses, files).
#include "ground/FileSource.h"
#include "ground/Form.h"
#include "ground/Pauser.h"
#include "ground/SerialLink.h"
#include "ground/TerminalState.h"

namespace varda {

// The application's title, used for the error boxes.
inline constexpr std::string_view kApplicationTitle = "Varda";

struct Context {
    TerminalState& state;
    Form& form;
    SerialLink& link;
    Pauser& pauser;
    FileSource& files;
};

}  // namespace varda
