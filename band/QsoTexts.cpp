/*
 * Builds the texts of a contact from fixed phrases and random draws. An operator is drawn once and
 * then passed to each text, so name, place and rig stay the same through a contact, while report,
 * greeting and weather are drawn anew per text. The draws come from the caller's generator, which
 * must outlive this object; the order of calls therefore decides what a seed yields. Each text
 * starts and ends with a carriage return, which keeps overs on separate lines.
 */
#include "band/QsoTexts.h"

namespace varda::band {

namespace {
// pick() takes the table's length from its type, so entries can be added freely, but a changed
// length changes what a seed yields.
const char* const kNames[] = {"Ann", "Bert", "Carla", "Dirk", "Edith", "Finn", "Greta", "Hugo",
                              "Ines", "Jonas", "Karin", "Lars", "Mona", "Nils", "Olga", "Paul"};
const char* const kPlaces[] = {"Lakeside", "Millbrook", "Stonebridge", "Elmwood", "Northfield",
                               "Riverbend", "Oakhill", "Fairhaven", "Westmoor", "Pinecrest"};
const char* const kRigs[] = {"a homebrew transceiver at 20 W into a dipole",
                             "an old valve rig at 30 W into a long wire",
                             "a small QRP kit at 5 W into a vertical",
                             "a 100 W transceiver into a 3 element beam",
                             "a software radio at 10 W into an end fed wire"};
const char* const kWeather[] = {"Weather here is cloudy and 12 C.", "Sunny here, about 20 C.",
                                "Rain all day here, 8 C.", "Windy and cold here, 3 C.",
                                "Foggy morning here, 10 C."};
const char* const kGreetings[] = {"Good morning", "Good afternoon", "Good evening", "Hello"};
}  // namespace

std::string QsoTexts::makeCallsign() {
    std::string call = "Q";
    call += static_cast<char>('0' + between(0, 9));
    // Both lengths are equally likely, so the 6760 two-letter calls take half of the draws.
    // Nothing here remembers earlier calls, so one can come up twice.
    const int letters = between(2, 3);
    for (int i = 0; i < letters; ++i) call += static_cast<char>('A' + between(0, 25));
    return call;
}

Operator QsoTexts::makeOperator(const std::string& callsign) {
    // Braces evaluate their items left to right, which fixes the order of the three draws.
    return Operator{callsign, pick(kNames), pick(kPlaces), pick(kRigs)};
}

std::string QsoTexts::rst() {
    // Only the middle digit varies, from 539 to 599: a draw of 4 gives "579".
    return std::string("5") + static_cast<char>('3' + between(0, 6)) + "9";
}

std::string QsoTexts::cq(const Operator& me) {
    const std::string line = "CQ CQ CQ de " + me.callsign + " " + me.callsign + " " + me.callsign + "\r";
    std::string text = "\r" + line + line;
    if (between(0, 1) == 1) text += line;
    return text + "pse k\r";
}

std::string QsoTexts::answer(const Operator& me, const std::string& them) {
    return "\r" + them + " " + them + " de " + me.callsign + " " + me.callsign + " " + me.callsign + " pse k\r";
}

std::string QsoTexts::report(const Operator& me, const std::string& them) {
    // Drawn once and kept, so the repeated report below agrees with itself.
    const std::string r = rst();
    return "\r" + them + " de " + me.callsign + "\r" + pick(kGreetings) + " and thanks for the call.\r" +
           "Your RST is " + r + " " + r + ".\r" + "My name is " + me.name + " " + me.name + " and the QTH is " +
           me.qth + ".\r" + "How copy? " + them + " de " + me.callsign + " k\r";
}

std::string QsoTexts::station(const Operator& me, const std::string& them) {
    const std::string r = rst();
    return "\r" + them + " de " + me.callsign + "\r" + "Fine business, all copied. Your RST " + r + ".\r" +
           "Name here is " + me.name + ", QTH " + me.qth + ".\r" + "Rig is " + me.rig + ".\r" + pick(kWeather) +
           "\r" + them + " de " + me.callsign + " k\r";
}

std::string QsoTexts::farewell(const Operator& me, const std::string& them, bool last) {
    if (last) return "\r" + them + " de " + me.callsign + "\rThanks " + "and 73, cu agn. " + them + " de " + me.callsign + " sk\r";
    return "\r" + them + " de " + me.callsign + "\rThanks for the nice QSO. 73 and good DX.\r" + them + " de " +
           me.callsign + " sk\r";
}

}  // namespace varda::band
