#pragma once
// The modem's one sample rate. Everything from the modem up (the board's transmitter, receiver and
// spectrum, the simulated band) runs at it; audio at any other rate is converted where it enters or
// leaves, at the board's audio port.

namespace varda::modem {

inline constexpr double kSampleRate = 8000.0;

}  // namespace varda::modem
