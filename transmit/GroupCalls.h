#pragma once
// Takes a callsign from the received text into the group ("CALLS in GROUP"), ready for an OVER.
//
// The callsign goes, upper-cased, into the first empty field; a field is empty when it holds nothing
// but spaces, as the fields start out holding one. When every field is taken the group is left as it is
// and the operator hears a warning, unless they asked to replace the first field (Shift). The own
// callsign (MYCALL) is never taken, and a station already in the group is not taken twice; both are
// recognised by their base call, so DL1ABC/P is DL1ABC.
#include <string_view>

#include "ground/Context.h"

namespace varda {

class GroupCalls {
public:
    enum class Outcome { Taken, NotACallsign, OwnCall, AlreadyInGroup, GroupFull };

    explicit GroupCalls(Context& context) : m_ctx(context) {}

    // A double click on `word` in OUTPUT; `replaceFirst` while Shift is held.
    Outcome OUTPUTDblClick(std::string_view word, bool replaceFirst);

private:
    Context& m_ctx;
};

}  // namespace varda
