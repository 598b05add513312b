// Writes the regression set of recordings (Recordings.h) through the simulated band and its WAV
// writer: the band's own rows into FOLDER; with CARD_FOLDER, the band's audio of the rows that go
// through a sound card into it, at the modem's rate, each named on standard output with the rate to
// record it at ("NAME RATE"). make-recordings.sh plays those through the loopback:
//   build/tests/sim/sim_make_recordings tests/sim/recordings [CARD_FOLDER]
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
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER [CARD_FOLDER]\n", argv[0]);
        return 2;
    }
    // Each row its own seed, by its place in the table.
    std::uint64_t seed = 0;
    for (const Recording& r : kRecordings) {
        ++seed;
        const bool card = r.soundCardRate != 0;
        if (card && argc < 3) continue;
        const char* folder = card ? argv[2] : argv[1];
        if (!make(r, seed, folder)) {
            std::fprintf(stderr, "cannot write %s in %s\n", std::string(r.name).c_str(), folder);
            return 1;
        }
        if (card) std::printf("%s %u\n", std::string(r.name).c_str(), static_cast<unsigned>(r.soundCardRate));
    }
    return 0;
}
