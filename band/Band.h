#pragma once
// The simulated audio band: white Gaussian noise and a number of stations that call CQ and work
// each other, 8000 samples/s. Stations listen before they call: none starts a CQ near an over under
// way, the operator's included. When the operator hands over after a CQ call one more station
// answers on the operator's frequency once the operator is back on receive; a station the operator
// addresses answers with a short exchange. On request the band fades (a two-path HF channel per
// station), a strong station sits close to where the operator listens, and static crashes come in.
//
// The board hears the band through its audio port: each block of receive audio is the band with the
// board's own transmission on it. The band knows the operator is on the air from the push-to-talk,
// hears each over the board sends, and learns where the operator listens before each block.
//
// Every SNR here is the mean power of a station's transmission over the noise power in 3 kHz.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "modem/SampleRate.h"
#include "band/QsoTexts.h"
#include "board/AudioPort.h"
#include "board/PushToTalk.h"
#include "band/Station.h"
#include "band/Awgn.h"
#include "band/FadingChannel.h"
#include "band/ImpulseNoise.h"

namespace varda::band {

// A strong station close by: it follows the operator's listening frequency at `offsetHz` from it.
struct QrmOptions {
    double offsetHz = 100.0;
    double snrDb = 20.0;
};

struct BandOptions {
    int stations = 4;
    std::uint64_t seed = 1;
    double noiseRms = 0.03;   // of the white noise over the whole 0..4 kHz
    double sampleRate = modem::kSampleRate;
    std::optional<FadingProfile> fading;   // none: a steady band
    std::optional<QrmOptions> qrm;
    double impulsesPerSecond = 0.0;        // static crashes, on average
    double impulsePeakDb = 30.0;           // their peak over the noise level
};

// One finished transmission of the operator, as the board received it from the terminal.
struct OperatorOver {
    std::string text;
    std::string myCall;   // the uploaded callsign, may be empty
    double frequency = 1000.0;
    StationMode mode;
};

class Band : public board::AudioPort, public board::PushToTalk {
public:
    explicit Band(const BandOptions& options);
    ~Band() override;

    // board::AudioPort: always ready (the host paces it); the receive audio is the band with the
    // transmit audio on it, at the same level. An over takes effect after the block it ends in.
    long long microsUntilReady() override { return 0; }
    void exchange(std::span<const float> tx, std::span<float> rx) override;
    void listeningAt(double hz) override { m_operatorFrequency = hz; }
    void overSent(const board::SentOver& over) override;
    // board::PushToTalk
    void setKeyed(bool keyed) override { m_operatorOnAir = keyed; }

    // Overwrites `out` with the next n samples of the band.
    void render(float* out, std::size_t n);
    double seconds() const { return static_cast<double>(m_samples) / m_options.sampleRate; }

    // The operator's transmission ended; the stations hear it.
    void operatorOver(const OperatorOver& over);

    std::size_t stationCount() const { return m_agents.size(); }
    const Station& station(std::size_t i) const;
    // The callsign of the station working the operator now, or empty.
    std::string workingOperator() const;

    // Peak amplitude of a station whose transmission has the given SNR (dB) in 3 kHz over this band's
    // noise (keyboard text has kTextPowerRatio of its carrier's power).
    double amplitudeForSnr(double snrDb) const;
    // The strong station close by, when there is one.
    const Station* qrm() const { return m_qrm.get(); }

    std::function<void(const std::string&)> log;

private:
    struct Agent;
    struct Qso;

    void plan();
    void stepAgent(Agent& agent, std::size_t index);
    void stepQso(Qso& qso);
    void callCq(Agent& agent, std::size_t index);
    void moveToFreeFrequency(Agent& agent, std::size_t index);
    void stepQrm();
    void applyFading(Station& station);
    void answerOperator(Agent& agent, const OperatorOver& over, const std::vector<std::string>& words);
    Agent* findAgent(const std::string& callsign);
    // lo..hi, computed here like the noise, so a seed gives the same band with every standard library.
    double uniform(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(m_rng() >> 11) * 0x1.0p-53; }
    std::string uniqueCallsign();

    BandOptions m_options;
    std::mt19937_64 m_rng;
    Awgn m_noise;
    QsoTexts m_texts;
    std::vector<std::unique_ptr<Agent>> m_agents;
    std::vector<Qso> m_qsos;
    std::unique_ptr<Station> m_qrm;
    double m_qrmNextAt = 0.0;
    std::optional<ImpulseNoise> m_impulses;
    std::uint64_t m_stationsMade = 0;  // seeds each station's fading apart
    double m_operatorFrequency = 1000.0;
    bool m_operatorOnAir = false;
    std::int64_t m_samples = 0;
    std::vector<OperatorOver> m_oversSent;  // heard at the end of the block
};

}  // namespace varda::band
