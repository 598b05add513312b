/*
 * Sends a text through a modulator, an optional fading channel and white noise into a demodulator,
 * and scores what comes out against what went in. runLoopback builds the whole transmission in
 * memory, lays it into the audio the receiver hears, and hands that to the demodulator in one
 * call. The sent text passes through asReceived before characterErrorRate compares the two, so the
 * form of the line ends does not count as an error. The fading channel and the noise both take
 * their seeds from the run's seed.
 */
#include "tests/sim/support/Loopback.h"

#include <algorithm>
#include <numeric>

#include "band/Awgn.h"
#include "modem/PskDemodulator.h"

namespace varda::modem {

using namespace band;

std::string sampleText(std::size_t minChars) {
    // Made-up callsigns (no licensing authority issues a Q prefix) in the usual run of a contact.
    static constexpr std::string_view kLines[] = {
        "CQ CQ CQ de QA1XYZ QA1XYZ QA1XYZ pse k\r\n",
        "QA1XYZ de QB2ABC QB2ABC kn\r\n",
        "QB2ABC de QA1XYZ - good evening, thanks for the call.\r\n",
        "Your signal is 599 here, name is Ann, QTH near the lake. How copy? BTK\r\n",
        "Rig here runs 25 watts into a dipole at 12 m; the band is quiet tonight (S2 noise).\r\n",
        "Temperature -3 C, snow on the way; 73 & best wishes, Jo. QB2ABC de QA1XYZ sk\r\n",
        "{test} [ok] <1234567890> ~ _ | ^ ` @ # $ % * + = / ? ! ; : ' \"\r\n",
    };
    std::string text;
    // Whole lines are appended, cycling through the table, so the text may overshoot minChars but
    // never stops inside a line.
    for (std::size_t i = 0; text.size() < minChars; ++i) text += kLines[i % std::size(kLines)];
    return text;
}

std::string asReceived(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The LF of a CR LF pair is dropped because its CR is already in the output; a lone LF
        // becomes CR on the next line.
        if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') continue;
        out.push_back(text[i] == '\n' ? '\r' : text[i]);
    }
    return out;
}

double characterErrorRate(std::string_view expected, std::string_view received) {
    if (expected.empty()) return received.empty() ? 0.0 : 1.0;
    // A single row of the edit-distance table: before step i, row[j] is the cost between the first
    // i - 1 expected and the first j received characters. `diagonal` saves the old row[j - 1],
    // which the inner loop has already overwritten. "abc" against "abd" costs 1, a rate of 1/3;
    // surplus characters can push the rate above 1, as "a" against "xyz" gives 3.
    std::vector<std::size_t> row(received.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= expected.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= received.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (expected[i - 1] == received[j - 1] ? 0u : 1u)});
            diagonal = above;
        }
    }
    return static_cast<double>(row[received.size()]) / static_cast<double>(expected.size());
}

LoopbackResult runLoopback(const LoopbackRun& run, std::string_view text) {
    ModulatorConfig tx;
    tx.sampleRate = kSampleRate;
    tx.baud = run.baud;
    tx.mode = run.mode;
    tx.reverse = run.senderReverse;
    tx.frequency = run.frequency + run.offsetHz;
    PskModulator modulator(tx);
    std::size_t next = 0;
    modulator.nextChar = [&]() -> std::optional<std::uint8_t> {
        if (next < text.size()) return static_cast<std::uint8_t>(text[next++]);
        // The loop below runs until active() turns false, so the end of the text has to release
        // the key.
        modulator.key(false);
        return std::nullopt;
    };
    modulator.key(true);
    std::vector<float> signal;
    constexpr std::size_t kBlock = 4096;
    while (modulator.active()) {
        const std::size_t at = signal.size();
        signal.resize(at + kBlock, 0.0f);
        modulator.addTo(signal.data() + at, kBlock);
    }
    // The noise level is set from this power, so it is measured before fading, before the join
    // cuts off the start and before withSignal blanks the rest.
    const double power = meanPower(signal.data(), signal.size());
    if (run.fading) FadingChannel(*run.fading, run.seed + 1000).process(signal.data(), signal.size());
    // Clamped, so a join time beyond the end leaves an empty signal instead of an iterator past
    // it.
    const auto joined = std::min(signal.size(), static_cast<std::size_t>(run.joinSeconds * kSampleRate));
    signal.erase(signal.begin(), signal.begin() + static_cast<std::ptrdiff_t>(joined));
    if (!run.withSignal) std::fill(signal.begin(), signal.end(), 0.0f);

    // Start the transmission at an odd sample, so the symbols fall anywhere against the receiver.
    const auto lead = static_cast<std::size_t>(run.leadSeconds * kSampleRate) + static_cast<std::size_t>(run.seed % 97);
    const auto tail = static_cast<std::size_t>(run.tailSeconds * kSampleRate);
    std::vector<float> audio(lead + signal.size() + tail, 0.0f);
    std::copy(signal.begin(), signal.end(), audio.begin() + static_cast<std::ptrdiff_t>(lead));
    // An snrDb of 90 or more, such as the default 100, adds no noise.
    if (run.snrDb < 90.0) Awgn(run.seed).addTo(audio.data(), audio.size(), noiseSigmaFor(power, run.snrDb, kSampleRate));

    DemodulatorConfig rx;
    rx.sampleRate = kSampleRate;
    rx.baud = run.baud;
    rx.mode = run.mode;
    rx.reverse = run.receiverReverse;
    rx.frequency = run.frequency;
    rx.afc = run.afc;
    rx.fastLock = run.fastLock;
    rx.squelch = run.squelch;
    rx.monitor = run.monitor;
    PskDemodulator demodulator(rx);
    LoopbackResult result;
    result.filterAccepted = demodulator.setMatchedFilter(run.receiveFilter);
    demodulator.onChar = [&](std::uint8_t c) { result.received.push_back(static_cast<char>(c)); };
    demodulator.onPhase = [&](std::uint8_t b) {
        ++result.phaseSamples;
        if (b < 128 || b > 248) ++result.phaseSamplesOutOfRange;
    };
    demodulator.process(audio.data(), audio.size());

    // With the signal blanked the expected text is empty, so the rate is 0.0 for a silent receiver
    // and 1.0 after even one false character.
    result.expected = run.withSignal ? asReceived(text) : std::string{};
    result.cer = characterErrorRate(result.expected, result.received);
    result.finalFrequency = demodulator.frequency();
    result.snrEstimate = demodulator.snrEstimate();
    result.samples = audio.size();
    return result;
}

}  // namespace varda::modem
