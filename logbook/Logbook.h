#pragma once
// The log in memory: every contact in file order, and the worked-before index over them (callsign,
// band and mode to the number of contacts), so a look-up is one hash of a short key whatever the
// log's size. Imports merge without duplicates: the same call, band and mode with starts at most two
// minutes apart are one contact, as two programs logging the same QSO differ by seconds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "logbook/Qso.h"

namespace varda {

inline constexpr std::int64_t kDuplicateWindowSeconds = 120;

struct MergeResult {
    std::vector<Qso> added;      // new contacts, to be appended to the file
    std::size_t duplicates = 0;  // already in the log, or twice in the import
};

class Logbook {
public:
    const std::vector<Qso>& qsos() const { return m_qsos; }
    std::size_t size() const { return m_qsos.size(); }

    void add(Qso qso);
    void remove(std::size_t index);
    void clear();

    // Contacts with `call` on `band` in `modeKey` (Qso::modeKey); case-blind call, 0 for none.
    std::size_t workedBefore(std::string_view call, std::string_view band, std::string_view modeKey) const;
    bool isDuplicate(const Qso& qso) const;
    // Adds the contacts that are not duplicates and says which they were.
    MergeResult merge(std::vector<Qso> incoming);

private:
    static std::string key(std::string_view call, std::string_view band, std::string_view modeKey);

    std::vector<Qso> m_qsos;
    std::unordered_map<std::string, std::vector<std::size_t>> m_index;  // key -> positions in m_qsos
};

}  // namespace varda
