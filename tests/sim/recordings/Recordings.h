#pragma once
// The regression set of recordings: short overs of the modem's own signals through the simulated
// band (its noise, fading, a strong neighbour), kept as WAV files beside this table, each with the
// text it carries and the character error rate its decoding must stay within. Some are the band's
// samples as they are; the others went through a sound card: played into a PulseAudio null sink
// and recorded from its monitor at a card's rate, so a sound server's conversions and a capture
// stream's start are in them. make-recordings.sh writes them all from this table (through
// make_recordings); the board's replay test decodes them. The receiver listens at kListenHz; a
// recording made again from a changed band or modulator is a new recording, so the files are kept,
// not made at test time.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "band/Station.h"

namespace varda::recordings {

constexpr double kListenHz = 1000.0;
constexpr double kLeadSeconds = 1.5;  // the band before the over, and after it
constexpr std::size_t kBlock = 512;   // a sound card's block, as the receiver is fed

struct Recording {
    std::string_view name;  // the file is <name>.wav
    band::StationMode mode;
    double snrDb;      // the over's mean power over the noise in 3 kHz
    double offsetHz;   // the sender from kListenHz
    std::string_view fading;  // "good", "moderate", "poor", or empty for a steady path
    std::optional<double> qrmOffsetHz;  // a station 20 dB over the noise that far away
    std::string_view text;  // empty: the band without the over (noise, and QRM if any)
    // Measured through the board, with room for another build's rounding. On the fading paths the
    // squelch closes in the deep fades and costs characters the decoder reads with it open: the
    // moderate QPSK path loses "o Jo" (13 %); the poor path gives 31 % with PSK125 opening carrier
    // detect as high as it does against noise. Through the sound card: the moderate path with its
    // neighbour loses "2A", "5" and " k" in its fades (26 %), the good QPSK path one "2A" (8 %), the
    // poor PSK63 path four characters (13 %).
    double maxCer;
    // 0: the band's samples written at the modem's rate; else the rate the sound card recorded at.
    std::uint32_t soundCardRate = 0;
};

inline constexpr std::array kRecordings = {
    Recording{"bpsk31_white", {modem::PskMode::Bpsk, 1.0}, -8.0, 5.0, "", std::nullopt, "CQ CQ de QA1XYZ QA1XYZ pse k\r\n", 0.05},
    Recording{"bpsk31_qrm", {modem::PskMode::Bpsk, 1.0}, 0.0, -2.0, "", 100.0, "QB2ABC de QA1XYZ ur 599 599 k\r\n", 0.05},
    Recording{"qpsk31_moderate", {modem::PskMode::Qpsk, 1.0}, 15.0, -3.0, "moderate", std::nullopt, "QA1XYZ de QB2ABC name Jo Jo k\r\n", 0.15},
    Recording{"psk63_good", {modem::PskMode::Bpsk, 2.0}, 3.0, 7.0, "good", std::nullopt,
              "QB2ABC de QA1XYZ rig 25 W into a dipole, WX cold and snowy. BTU k\r\n", 0.05},
    Recording{"psk125_poor", {modem::PskMode::Bpsk, 4.0}, 15.0, -6.0, "poor", std::nullopt,
              "QA1XYZ de QB2ABC tnx for the QSO, 73 and good DX. QA1XYZ de QB2ABC sk\r\n", 0.35},
    Recording{"qpsk31_noise_qrm", {modem::PskMode::Qpsk, 1.0}, 0.0, 0.0, "", 60.0, "", 0.0},
    // Through the sound card's loopback.
    Recording{"card_bpsk31_moderate_qrm", {modem::PskMode::Bpsk, 1.0}, 10.0, 4.0, "moderate", -90.0, "QB2ABC de QA1XYZ 599 k\r\n", 0.35, 8000},
    Recording{"card_qpsk31_good", {modem::PskMode::Qpsk, 1.0}, 0.0, -5.0, "good", std::nullopt, "QA1XYZ de QB2ABC op Al k\r\n", 0.15, 8000},
    Recording{"card_psk63_poor", {modem::PskMode::Bpsk, 2.0}, 12.0, 3.0, "poor", std::nullopt, "QB2ABC de QA1XYZ WX sunny 12 C, BTU k\r\n", 0.25, 8000},
    Recording{"card_psk125_qrm", {modem::PskMode::Bpsk, 4.0}, 6.0, -4.0, "", 400.0,
              "QA1XYZ de QB2ABC rig 100 W into a vertical, 73 es gud DX k\r\n", 0.05, 48000},
};

}  // namespace varda::recordings
