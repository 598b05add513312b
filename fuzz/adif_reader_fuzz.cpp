// Any bytes as an ADIF file to import: the reader stays inside the bytes, and every contact it keeps
// survives our own writing and reading again with its call, times, band and mode, in fields whose
// lengths hold (a reader that keeps a record we cannot write back would corrupt the log on a merge).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "logbook/AdifReader.h"
#include "logbook/AdifWriter.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const varda::AdifRead read = varda::readAdif(text);
    for (const varda::Qso& q : read.qsos) {
        const std::string record = varda::adifRecord(q);
        for (const char c : record) check(c == '\n' || (c >= 0x20 && c < 0x7F));
        const varda::AdifRead again = varda::readAdif(record);
        check(again.qsos.size() == 1 && again.rejected == 0);
        const varda::Qso& r = again.qsos[0];
        check(r.start == q.start && r.end == q.end);
        check(r.band == varda::toAdifAscii(q.band));
        check(r.modeKey() == varda::toAdifAscii(q.modeKey()));
        check(r.call == varda::toAdifAscii(q.call));
    }
    return 0;
}
