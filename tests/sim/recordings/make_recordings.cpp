// Writes the regression set of recordings (Recordings.h) into a folder, through the simulated band
// and its WAV writer:
//   build/tests/sim/sim_make_recordings tests/sim/recordings
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "band/Band.h"
#include "band/Station.h"
#include "host/WavWriter.h"
#include "tests/sim/recordings/Recordings.h"

namespace {

using namespace varda::band;
using namespace varda::recordings;
using varda::host::WavWriter;

bool make(const Recording& r, std::uint64_t seed, const std::string& folder) {
    BandOptions options;
    options.stations = 0;
    options.seed = seed;
    if (r.qrmOffsetHz) options.qrm = QrmOptions{*r.qrmOffsetHz, 20.0};
    Band band(options);
    band.listeningAt(kListenHz);

    StationSetup setup;
    setup.callsign = "QA1XYZ";
    setup.mode = r.mode;
    setup.frequency = kListenHz + r.offsetHz;
    setup.amplitude = band.amplitudeForSnr(r.snrDb);
    Station station(setup, options.sampleRate);
    if (const auto profile = FadingProfile::named(r.fading)) station.setFading(FadingChannel(*profile, seed + 500, options.sampleRate));

    WavWriter wav;
    if (!wav.open(folder + "/" + std::string(r.name) + ".wav", static_cast<std::uint32_t>(options.sampleRate))) return false;
    std::vector<float> block(kBlock);
    const auto lead = static_cast<std::size_t>(kLeadSeconds * options.sampleRate / kBlock);
    // The band alone, the over, the band alone; without an over, as long as a short one would be.
    for (std::size_t i = 0; i < lead; ++i) {
        band.render(block.data(), block.size());
        wav.write(block);
    }
    if (!r.text.empty()) {
        station.send(std::string(r.text));
        while (station.busy()) {
            band.render(block.data(), block.size());
            station.render(block.data(), block.size(), band.seconds() - static_cast<double>(kBlock) / options.sampleRate);
            wav.write(block);
        }
    }
    for (std::size_t i = 0; i < (r.text.empty() ? 12 : 1) * lead; ++i) {
        band.render(block.data(), block.size());
        wav.write(block);
    }
    wav.close();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::uint64_t seed = 1;
    for (const Recording& r : kRecordings) {
        if (!make(r, seed++, argv[1])) {
            std::fprintf(stderr, "cannot write %s in %s\n", std::string(r.name).c_str(), argv[1]);
            return 1;
        }
    }
    return 0;
}
