#pragma once
// What the board has been told by the terminal's commands: its modem settings, as the status frame
// and the receiver, transmitter and spectrum use them. Power-on values: 1000 Hz, BPSK, PSK31, RRC
// filter on, every switch off, no spectrum until the terminal asks for a view.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/CommandCodes.h"
#include "board/SpectrumAnalyzer.h"
#include "modem/PskModulator.h"

namespace varda::board {

struct ModemState {
    double frequency = 1000.0;  // tuned, Hz (follows the AFC)
    modem::PskMode mode = modem::PskMode::Bpsk;
    double rateScale = 1.0;     // on 31.25 baud
    std::uint8_t rateCode = protocol::cmdRate31;
    bool reverse = false;
    bool afc = false;
    bool fastLock = false;
    bool squelch = false;
    bool monitor = false;
    bool rrc = true;
    std::uint8_t level = 100;   // audio output level, 0..255
    bool cwId = false;
    std::string callsign;
    SpectrumView view = SpectrumView::Off;
    bool averaging = false;
    // Coefficients uploaded for each receive filter (the rate code that owns it), as the board keeps them.
    std::vector<std::pair<std::uint8_t, std::vector<float>>> coefficients;
    bool matchedFilterInUse = false;
};

}  // namespace varda::board
