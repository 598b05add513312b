/*
 * Checks a double-clicked word and writes it into one of the call fields. All refusals come before
 * the single write, so a refused word leaves the group untouched.
 */
#include "transmit/GroupCalls.h"

#include <string>

#include "ground/Callsign.h"
#include "ground/UpperCase.h"
#include "transmit/Macros.h"

namespace varda {

namespace {

bool isEmptyField(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

GroupCalls::Outcome GroupCalls::OUTPUTDblClick(std::string_view word, bool replaceFirst) {
    Form& form = m_ctx.form;
    if (!isCallsign(word)) return Outcome::NotACallsign;
    if (lineNamesCall(word, form.text(Ctl::MYCALL))) return Outcome::OwnCall;

    const std::string call = upperCase(word);
    const Ctl* target = nullptr;
    for (const Ctl& field : kCallFields) {
        const std::string text = form.text(field);
        // The same station, however written (lower case, /P), is in the group once.
        if (lineNamesCall(text, word)) return Outcome::AlreadyInGroup;
        // The scan goes on after the first empty field, since the same station may stand in a
        // later one.
        if (!target && isEmptyField(text)) target = &field;
    }
    if (!target) {
        if (!replaceFirst) {
            form.beep();
            return Outcome::GroupFull;
        }
        // Reached only after the duplicate check, so even a replacement cannot enter a station
        // twice.
        target = &kCallFields.front();
    }
    form.setText(*target, call);
    return Outcome::Taken;
}

}  // namespace varda
