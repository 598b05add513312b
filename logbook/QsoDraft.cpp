/*
 * Settles the callsign first, because the contact's start is looked up by it, then derives the
 * band from the signal's frequency rather than the dial's. Fields not set here keep Qso's
 * defaults, such as the 599 reports.
 */
#include "logbook/QsoDraft.h"

#include "ground/UpperCase.h"
#include "logbook/AdifMode.h"
#include "logbook/Bands.h"

namespace varda {

namespace {

std::string trimmedUpper(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return upperCase(std::string_view(text).substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

std::int64_t signalFrequency(const RadioTuning& radio, std::int32_t audioHz) {
    if (radio.dialHz <= 0) return 0;
    // With the dial at 14070000 and 1000 Hz of audio, USB gives 14071000 and LSB 14069000.
    return radio.usb ? radio.dialHz + audioHz : radio.dialHz - audioHz;
}

Qso draftQso(const DraftInputs& in, const ContactWatcher& watcher) {
    Qso qso;
    for (const std::string& field : in.groupCalls) {
        qso.call = trimmedUpper(field);
        // A field of spaces trims to empty and is passed over.
        if (!qso.call.empty()) break;
    }
    if (qso.call.empty()) qso.call = trimmedUpper(in.lastTakenCall);
    qso.end = in.now;
    const auto start = qso.call.empty() ? std::nullopt : watcher.contactStart(qso.call);
    // A start later than now is dropped, so it cannot fall after the end.
    qso.start = start && *start <= in.now ? *start : in.now;
    AdifMode mode = adifMode(in.qpsk, in.rateScale);
    qso.mode = mode.mode;
    qso.submode = mode.submode;
    qso.comment = mode.rateNote;
    qso.frequencyHz = signalFrequency(in.radio, in.audioHz);
    qso.band = std::string(bandOf(qso.frequencyHz));
    qso.myCall = trimmedUpper(in.myCall);
    return qso;
}

}  // namespace varda
