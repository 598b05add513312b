#pragma once
// The one-byte command codes the terminal hands to the board, and what follows each code when it is
// delivered at a command poll. This table is the only definition of the codes; every board
// shares it.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace varda::protocol {

enum CommandCode : std::uint8_t {
    cmdTx = 1,
    cmdRx = 2,
    cmdSetFreq = 3,
    cmdTuneUp = 5,
    cmdTuneDown = 6,
    cmdFastUp = 7,
    cmdFastDown = 8,
    cmdKeepAlive = 9,
    cmdQpsk = 11,
    cmdBpsk = 13,
    cmdCallsignInit = 14,
    cmdSpecNarrow = 15,
    cmdSpecWide = 16,
    cmdSpecOff = 19,
    cmdCallsign = 20,
    cmdCwIdOn = 21,
    cmdCwIdOff = 22,
    cmdRevOn = 23,
    cmdRevOff = 24,
    cmdDcdOn = 25,
    cmdDcdOff = 26,
    cmdAfcOn = 27,
    cmdAfcOff = 28,
    cmdMonitor = 29,
    cmdNfLevel = 30,
    cmdRate16 = 31,
    cmdRate31 = 32,
    cmdRate62 = 33,
    cmdRate124 = 36,
    cmdCwIdNow = 37,
    cmdAvgOn = 38,
    cmdAvgOff = 39,
    cmdQpsk5 = 40,
    cmdQpsk7 = 41,
    cmdQpsk8 = 42,
    cmdQpsk9 = 43,
    cmdRate21 = 44,
    cmdRate42 = 45,
    cmdFastLockOn = 46,
    cmdFastLockOff = 47,
    cmdRrcOn = 48,
    cmdRrcOff = 49,
    cmdIqOn = 50,
    cmdIqOff = 51,
};

// What follows the code when it is delivered at a command poll (at a transmit poll nothing ever does).
enum class Payload : std::uint8_t {
    None,
    Callsign,      // the own callsign through the ring, then kCallsignEnd
    Level,         // short pause, low 8 bits of the audio level
    Frequency,     // long pause, high byte, long pause, low byte
    Coefficients,  // four bytes per value of a coefficient file, each after a long pause
};

// The byte that closes a callsign upload.
inline constexpr std::uint8_t kCallsignEnd = 255;

struct CommandInfo {
    CommandCode code;
    std::string_view name;
    Payload payload;  // for Payload::Coefficients, the symbol rate's receive filter (LineProtocol.h)
};

inline constexpr std::array<CommandInfo, 44> kCommandTable{{
    {cmdTx, "cmdTx", Payload::None},
    {cmdRx, "cmdRx", Payload::None},
    {cmdSetFreq, "cmdSetFreq", Payload::Frequency},
    {cmdTuneUp, "cmdTuneUp", Payload::None},
    {cmdTuneDown, "cmdTuneDown", Payload::None},
    {cmdFastUp, "cmdFastUp", Payload::None},
    {cmdFastDown, "cmdFastDown", Payload::None},
    {cmdKeepAlive, "cmdKeepAlive", Payload::None},
    {cmdQpsk, "cmdQpsk", Payload::None},
    {cmdBpsk, "cmdBpsk", Payload::None},
    {cmdCallsignInit, "cmdCallsignInit", Payload::Callsign},
    {cmdSpecNarrow, "cmdSpecNarrow", Payload::None},
    {cmdSpecWide, "cmdSpecWide", Payload::None},
    {cmdSpecOff, "cmdSpecOff", Payload::None},
    {cmdCallsign, "cmdCallsign", Payload::Callsign},
    {cmdCwIdOn, "cmdCwIdOn", Payload::None},
    {cmdCwIdOff, "cmdCwIdOff", Payload::None},
    {cmdRevOn, "cmdRevOn", Payload::None},
    {cmdRevOff, "cmdRevOff", Payload::None},
    {cmdDcdOn, "cmdDcdOn", Payload::None},
    {cmdDcdOff, "cmdDcdOff", Payload::None},
    {cmdAfcOn, "cmdAfcOn", Payload::None},
    {cmdAfcOff, "cmdAfcOff", Payload::None},
    {cmdMonitor, "cmdMonitor", Payload::None},
    {cmdNfLevel, "cmdNfLevel", Payload::Level},
    {cmdRate16, "cmdRate16", Payload::Coefficients},
    {cmdRate31, "cmdRate31", Payload::Coefficients},
    {cmdRate62, "cmdRate62", Payload::Coefficients},
    {cmdRate124, "cmdRate124", Payload::Coefficients},
    {cmdCwIdNow, "cmdCwIdNow", Payload::None},
    {cmdAvgOn, "cmdAvgOn", Payload::None},
    {cmdAvgOff, "cmdAvgOff", Payload::None},
    {cmdQpsk5, "cmdQpsk5", Payload::None},
    {cmdQpsk7, "cmdQpsk7", Payload::None},
    {cmdQpsk8, "cmdQpsk8", Payload::None},
    {cmdQpsk9, "cmdQpsk9", Payload::None},
    {cmdRate21, "cmdRate21", Payload::Coefficients},
    {cmdRate42, "cmdRate42", Payload::Coefficients},
    {cmdFastLockOn, "cmdFastLockOn", Payload::None},
    {cmdFastLockOff, "cmdFastLockOff", Payload::None},
    {cmdRrcOn, "cmdRrcOn", Payload::None},
    {cmdRrcOff, "cmdRrcOff", Payload::None},
    {cmdIqOn, "cmdIqOn", Payload::None},
    {cmdIqOff, "cmdIqOff", Payload::None},
}};

// The table entry of a code, or nothing for a byte that is not a command code.
constexpr std::optional<CommandInfo> findCommand(std::uint8_t code) {
    for (const CommandInfo& info : kCommandTable) {
        if (info.code == code) return info;
    }
    return std::nullopt;
}

}  // namespace varda::protocol
