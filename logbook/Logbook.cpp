/*
 * Keeps the contacts in a vector and, beside it, a map from call, band and mode to their positions
 * there. Both must change together: add extends the two, remove rebuilds the map, clear empties
 * both. Counting and the duplicate test then visit only the contacts that share a key.
 */
#include "logbook/Logbook.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace varda {

// Fixes the case of each part so that spelling does not split a contact: dl1abc, 20M and psk31
// give DL1ABC|20m|PSK31.
std::string Logbook::key(std::string_view call, std::string_view band, std::string_view modeKey) {
    std::string k;
    k.reserve(call.size() + band.size() + modeKey.size() + 2);
    for (const char c : call) k.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    k.push_back('|');
    for (const char c : band) k.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    k.push_back('|');
    for (const char c : modeKey) k.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return k;
}

void Logbook::add(Qso qso) {
    // Comes before the push: the size is still the position the contact will get, and its strings
    // have not been moved away yet.
    m_index[key(qso.call, qso.band, qso.modeKey())].push_back(m_qsos.size());
    m_qsos.push_back(std::move(qso));
}

void Logbook::remove(std::size_t index) {
    if (index >= m_qsos.size()) return;
    m_qsos.erase(m_qsos.begin() + static_cast<std::ptrdiff_t>(index));
    // Positions after it move down by one; rebuilding costs a pass over the log, as the file rewrite does.
    m_index.clear();
    for (std::size_t i = 0; i < m_qsos.size(); ++i) m_index[key(m_qsos[i].call, m_qsos[i].band, m_qsos[i].modeKey())].push_back(i);
}

void Logbook::clear() {
    m_qsos.clear();
    m_index.clear();
}

std::size_t Logbook::workedBefore(std::string_view call, std::string_view band, std::string_view modeKey) const {
    const auto it = m_index.find(key(call, band, modeKey));
    return it == m_index.end() ? 0 : it->second.size();
}

bool Logbook::isDuplicate(const Qso& qso) const {
    const auto it = m_index.find(key(qso.call, qso.band, qso.modeKey()));
    if (it == m_index.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](std::size_t i) {
        // The limit itself counts: starts 120 seconds apart are one contact, 121 are two. The
        // order of the two does not matter.
        return std::llabs(m_qsos[i].start - qso.start) <= kDuplicateWindowSeconds;
    });
}

MergeResult Logbook::merge(std::vector<Qso> incoming) {
    MergeResult result;
    for (Qso& qso : incoming) {
        if (isDuplicate(qso)) {
            ++result.duplicates;
            continue;
        }
        result.added.push_back(qso);
        // Added at once, so that a repeat later in the same import is found as a duplicate.
        add(std::move(qso));
    }
    return result;
}

}  // namespace varda
