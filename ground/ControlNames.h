#pragma once
// The given name of every control of the main window. The form file names its controls so, and the
// window and the tests find each control by it.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "ground/Form.h"

namespace varda {

inline constexpr std::size_t kControlCount = static_cast<std::size_t>(Ctl::Version1) + 1;

std::string_view controlName(Ctl ctl);
// The control of that name, or nothing.
std::optional<Ctl> findControl(std::string_view name);
// Every control, in the order of the enumeration.
const std::array<Ctl, kControlCount>& allControls();

}  // namespace varda
