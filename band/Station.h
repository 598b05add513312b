#pragma once
// One simulated station on the band: a PSK transmitter with its own callsign, mode, level and a
// slowly drifting carrier. It sends one over at a time: keys up, sends the text, keys down.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "band/FadingChannel.h"
#include "modem/PskModulator.h"

namespace varda::band {

struct StationMode {
    modem::PskMode mode = modem::PskMode::Bpsk;
    double rateScale = 1.0;  // on 31.25 baud
};

struct StationSetup {
    std::string callsign;
    StationMode mode;
    double frequency = 1000.0;
    double amplitude = 0.1;
    double driftHz = 0.5;          // peak of the slow frequency wander
    double driftPeriodS = 120.0;   // its period
    double driftPhase = 0.0;
};

class Station {
public:
    Station(const StationSetup& setup, double sampleRate);

    const std::string& callsign() const { return m_setup.callsign; }
    StationMode mode() const { return m_setup.mode; }
    double frequency() const { return m_setup.frequency; }
    double amplitude() const { return m_setup.amplitude; }
    // Moves the carrier (the drift stays on top of it).
    void setFrequency(double hz) { m_setup.frequency = hz; }
    void setAmplitude(double amplitude);
    // From now on the signal reaches the band through this fading channel.
    void setFading(FadingChannel channel) { m_fading.emplace(std::move(channel)); }

    // Queues an over; it starts at once if the station is silent.
    void send(const std::string& text);
    // The text of the over under way (or the last one).
    const std::string& text() const { return m_text; }
    // Keyed or still sounding its postamble.
    bool busy() const { return m_modulator.keyed() || m_modulator.active() || m_pos < m_text.size(); }

    // Adds the station's signal to `out`; `seconds` is the band time of out[0].
    void render(float* out, std::size_t n, double seconds);

private:
    StationSetup m_setup;
    modem::PskModulator m_modulator;
    std::string m_text;
    std::size_t m_pos = 0;
    bool m_textDone = false;
    std::optional<FadingChannel> m_fading;
    std::vector<float> m_faded;  // this station's block, on its way through the channel
};

}  // namespace varda::band
