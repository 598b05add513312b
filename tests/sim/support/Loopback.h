#pragma once
// A transmission through white noise into the receiver, measured by character error rate: the shared
// yardstick of the modem's tests and benchmarks.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "band/FadingChannel.h"
#include "modem/PskModulator.h"

namespace varda::modem {

struct LoopbackRun {
    PskMode mode = PskMode::Bpsk;
    double baud = 31.25;
    double snrDb = 100.0;      // in 3 kHz, against the mean power of the transmission
    double frequency = 1000.0;  // where the receiver is tuned
    double offsetHz = 0.0;     // where the sender is, from there
    bool senderReverse = false;    // REV at either end
    bool receiverReverse = false;
    bool afc = false;
    bool fastLock = false;
    bool squelch = false;
    bool monitor = false;
    bool withSignal = true;    // false: the noise alone, as loud as it would be with the signal
    double leadSeconds = 0.0;  // noise before the transmission
    double joinSeconds = 0.0;  // the receiver joins the transmission this far in (past its preamble)
    double tailSeconds = 0.0;  // and after it
    std::uint64_t seed = 1;
    std::vector<float> receiveFilter;  // uploaded matched-filter taps; empty: the built-in filter
    std::optional<band::FadingProfile> fading;  // the transmission through a fading channel (SNR of its mean)
};

struct LoopbackResult {
    std::string expected;  // the text with its line ends as the receiver gives them
    std::string received;
    double cer = 0.0;
    double finalFrequency = 0.0;
    std::size_t phaseSamples = 0;
    std::size_t phaseSamplesOutOfRange = 0;  // outside 128..248 (1..5 would be frame types)
    double snrEstimate = 0.0;
    std::size_t samples = 0;  // audio processed
    bool filterAccepted = true;
};

LoopbackResult runLoopback(const LoopbackRun& run, std::string_view text);

// Plausible keyboard-to-keyboard text of at least `minChars` characters, lines ending in CR LF.
std::string sampleText(std::size_t minChars);

// CR LF, LF and CR each become one CR.
std::string asReceived(std::string_view text);

// Edit distance (insertions, deletions, substitutions) over the length of the expected text.
double characterErrorRate(std::string_view expected, std::string_view received);

}  // namespace varda::modem
