/*
 * Pairs the names of Terminal's handlers with their member pointers in one constant table, handed
 * out whole or searched by name. The macro makes the string and the pointer from the same token,
 * so a misspelt entry does not compile. The variant picks its alternative from the member's
 * signature; a signature that fits none of the five is rejected by the compiler too.
 */
#include "app/HandlerTable.h"

namespace varda {

namespace {

// Each handler's name is written once, beside the member it names.
#define VARDA_HANDLER(name) NamedHandler{#name, &Terminal::name}
// The order has no meaning for the lookup, but a name must stay unique, as the search stops at its
// first match.
const NamedHandler kHandlers[] = {
    VARDA_HANDLER(Com11Click), VARDA_HANDLER(Com21Click), VARDA_HANDLER(Com31Click), VARDA_HANDLER(Com41Click),
    VARDA_HANDLER(ExitClick), VARDA_HANDLER(Version1Click), VARDA_HANDLER(WideButtonClick),
    VARDA_HANDLER(NarrowButtonClick), VARDA_HANDLER(OFFButtonClick), VARDA_HANDLER(AVGClick),
    VARDA_HANDLER(SPLEVClick), VARDA_HANDLER(drawlines), VARDA_HANDLER(getfreq), VARDA_HANDLER(setfreq),
    VARDA_HANDLER(FTUNEClick), VARDA_HANDLER(N1Click), VARDA_HANDLER(N2Click), VARDA_HANDLER(FastUp1Click),
    VARDA_HANDLER(FastDown1Click), VARDA_HANDLER(MEMOClick), VARDA_HANDLER(R1Click), VARDA_HANDLER(R2Click),
    VARDA_HANDLER(R3Click), VARDA_HANDLER(R4Click), VARDA_HANDLER(R5Click), VARDA_HANDLER(R6Click),
    VARDA_HANDLER(M1Click), VARDA_HANDLER(M2Click), VARDA_HANDLER(M3Click), VARDA_HANDLER(M4Click),
    VARDA_HANDLER(M5Click), VARDA_HANDLER(M6Click), VARDA_HANDLER(MBPSKClick), VARDA_HANDLER(MQPSKClick),
    VARDA_HANDLER(PSK161Click), VARDA_HANDLER(PSK211Click), VARDA_HANDLER(PSK311Click),
    VARDA_HANDLER(PSK421Click), VARDA_HANDLER(PSK621Click), VARDA_HANDLER(PSK1241Click),
    VARDA_HANDLER(QPSK51Click), VARDA_HANDLER(QPSK71Click), VARDA_HANDLER(QPSK81Click),
    VARDA_HANDLER(QPSK91Click), VARDA_HANDLER(RRCFClick), VARDA_HANDLER(IQ1Click),
    VARDA_HANDLER(AFCButtonClick), VARDA_HANDLER(FASTAFCClick), VARDA_HANDLER(DCDButtonClick),
    VARDA_HANDLER(MONIButtonClick), VARDA_HANDLER(REVClick), VARDA_HANDLER(NFClick),
    VARDA_HANDLER(INPUTKeyPress), VARDA_HANDLER(TXMClick), VARDA_HANDLER(RXMClick),
    VARDA_HANDLER(Umlaute1Click), VARDA_HANDLER(CQButtonClick), VARDA_HANDLER(RigButtonClick),
    VARDA_HANDLER(call1DblC), VARDA_HANDLER(call2dblc), VARDA_HANDLER(call3dblc), VARDA_HANDLER(call4dblc),
    VARDA_HANDLER(call5dblc), VARDA_HANDLER(Button5Click), VARDA_HANDLER(MYCButtonClick),
    VARDA_HANDLER(CWIDONButtonClick), VARDA_HANDLER(CWIDOFFButtonClick), VARDA_HANDLER(cwcllClick),
};
#undef VARDA_HANDLER

}  // namespace

// The span views the table itself, which has static storage, so it stays valid while the program
// runs.
std::span<const NamedHandler> windowHandlers() { return kHandlers; }

const Handler* findHandler(std::string_view name) {
    for (const NamedHandler& entry : kHandlers) {
        // The comparison is exact, including case: "call1DblC" is found, "call1dblc" is not. The
        // pointer leads into the table and the caller must not free it.
        if (entry.name == name) return &entry.handler;
    }
    return nullptr;
}

}  // namespace varda
