#pragma once
// The texts the simulated stations send: CQ calls, answers, the usual exchange of report, name,
// location and station, and the farewell. Callsigns are made up with a "Q" prefix, a form no
// licensing authority issues, so nothing on the simulated band is a real station.
#include <cstdint>
#include <random>
#include <string>

namespace varda::band {

struct Operator {
    std::string callsign;
    std::string name;
    std::string qth;
    std::string rig;
};

class QsoTexts {
public:
    explicit QsoTexts(std::mt19937_64& rng) : m_rng(rng) {}

    // "Q", a digit and two or three letters, e.g. "Q7KXB".
    std::string makeCallsign();
    Operator makeOperator(const std::string& callsign);

    std::string cq(const Operator& me);
    std::string answer(const Operator& me, const std::string& them);
    std::string report(const Operator& me, const std::string& them);   // first full over
    std::string station(const Operator& me, const std::string& them);  // rig, antenna, weather
    std::string farewell(const Operator& me, const std::string& them, bool last);

    // lo..hi inclusive, computed here rather than by a library distribution, so a seed gives the same
    // band with every standard library.
    int between(int lo, int hi) {
        return lo + static_cast<int>(m_rng() % static_cast<std::uint64_t>(hi - lo + 1));
    }

private:
    template <std::size_t N>
    const char* pick(const char* const (&options)[N]) {
        return options[static_cast<std::size_t>(between(0, static_cast<int>(N) - 1))];
    }
    std::string rst();

    std::mt19937_64& m_rng;
};

}  // namespace varda::band
