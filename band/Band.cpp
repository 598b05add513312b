#include "band/Band.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace varda::band {

namespace {
constexpr double kLowEdge = 300.0;
constexpr double kHighEdge = 3700.0;
constexpr double kSpacing = 150.0;          // between stations that are not in contact
constexpr double kOperatorTimeoutS = 120.0;  // a station gives up on a silent operator
constexpr double kAnswerChance = 0.75;       // that a CQ from the band is answered by the band
// The noise has a generator of its own, seeded apart from the one that plans the band.
constexpr std::uint64_t kNoiseSeedMix = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kImpulseSeedMix = 0xC2B2AE3D27D4EB4Full;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/') {
            word += static_cast<char>(std::toupper(u));
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}
}  // namespace

struct Band::Agent {
    enum class State { Idle, CallingCq, AwaitingAnswer, InQso, WorkingOperator };
    Agent(const StationSetup& setup, Operator person, double sampleRate)
        : station(setup, sampleRate), op(std::move(person)) {}
    Station station;
    Operator op;
    State state = State::Idle;
    double until = 0.0;
    bool temporary = false;     // came on the air only to answer the operator
    std::string reply;          // the next over to the operator, sent at replyAt
    double replyAt = 0.0;
    int oversToOperator = 0;
    bool signingOff = false;
};

struct Band::Qso {
    std::size_t caller = 0;
    std::size_t answerer = 0;
    std::vector<std::pair<bool, std::string>> overs;  // (sent by the caller?, text)
    std::size_t step = 0;
    double nextAt = -1.0;  // when the next over starts; negative until both are silent
    bool done = false;
};

Band::Band(const BandOptions& options)
    : m_options(options), m_rng(options.seed), m_noise(options.seed ^ kNoiseSeedMix), m_texts(m_rng) {
    const int count = std::max(0, options.stations);
    for (int i = 0; i < count; ++i) {
        StationSetup setup;
        setup.callsign = uniqueCallsign();
        // Mostly BPSK31; some QPSK31, PSK63 and PSK125.
        const double pick = uniform(0.0, 1.0);
        if (pick < 0.12) setup.mode = {modem::PskMode::Qpsk, 1.0};
        else if (pick < 0.22) setup.mode = {modem::PskMode::Bpsk, 2.0};
        else if (pick < 0.30) setup.mode = {modem::PskMode::Bpsk, 4.0};
        setup.amplitude = amplitudeForSnr(uniform(-10.0, 20.0));
        setup.driftHz = uniform(0.2, 1.5);
        setup.driftPeriodS = uniform(60.0, 300.0);
        setup.driftPhase = uniform(0.0, 6.28);
        setup.frequency = uniform(kLowEdge + 100.0, kHighEdge - 100.0);
        auto agent = std::make_unique<Agent>(setup, m_texts.makeOperator(setup.callsign), options.sampleRate);
        applyFading(agent->station);
        // The first station is on the air at once, the others come up over the first half minute.
        agent->until = i == 0 ? 0.3 : uniform(2.0, 30.0);
        m_agents.push_back(std::move(agent));
        moveToFreeFrequency(*m_agents.back(), m_agents.size() - 1);
    }
    if (options.qrm) {
        StationSetup setup;
        setup.callsign = uniqueCallsign();
        setup.amplitude = amplitudeForSnr(options.qrm->snrDb);
        setup.driftHz = 0.2;
        setup.frequency = m_operatorFrequency + options.qrm->offsetHz;
        m_qrm = std::make_unique<Station>(setup, options.sampleRate);
        applyFading(*m_qrm);
    }
    if (options.impulsesPerSecond > 0.0) {
        m_impulses.emplace(options.impulsesPerSecond, options.impulsePeakDb, options.noiseRms, options.seed ^ kImpulseSeedMix,
                           options.sampleRate);
    }
}

Band::~Band() = default;

void Band::applyFading(Station& station) {
    if (m_options.fading) station.setFading(FadingChannel(*m_options.fading, m_options.seed * 1000 + ++m_stationsMade, m_options.sampleRate));
}

void Band::exchange(std::span<const float> tx, std::span<float> rx) {
    render(rx.data(), rx.size());
    for (std::size_t i = 0; i < rx.size() && i < tx.size(); ++i) rx[i] += tx[i];
    // The stations hear an over once the block it ended in has gone by.
    std::vector<OperatorOver> overs;
    overs.swap(m_oversSent);
    for (const OperatorOver& over : overs) operatorOver(over);
}

void Band::overSent(const board::SentOver& over) {
    m_oversSent.push_back({over.text, over.callsign, over.frequency, {over.mode, over.rateScale}});
}

void Band::stepQrm() {
    // Over after over, a second or two apart, each starting at the set distance from where the
    // operator listens then.
    if (!m_qrm || m_qrm->busy()) return;
    const double t = seconds();
    if (m_qrmNextAt <= 0.0) m_qrmNextAt = t + uniform(1.0, 2.5);
    if (t < m_qrmNextAt) return;
    m_qrmNextAt = 0.0;
    m_qrm->setFrequency(m_operatorFrequency + m_options.qrm->offsetHz);
    const Operator me = m_texts.makeOperator(m_qrm->callsign());
    m_qrm->send(m_texts.report(me, uniqueCallsign()) + m_texts.station(me, uniqueCallsign()));
}

const Station& Band::station(std::size_t i) const { return m_agents.at(i)->station; }

double Band::amplitudeForSnr(double snrDb) const {
    // Noise power in 3 kHz of a real band sampled at fs is rms^2 * 3000 / (fs / 2); a carrier of
    // peak amplitude A has power A^2 / 2, the text it carries kTextPowerRatio of that.
    const double noiseIn3k = m_options.noiseRms * m_options.noiseRms * 3000.0 / (m_options.sampleRate / 2.0);
    return std::sqrt(2.0 * std::pow(10.0, snrDb / 10.0) * noiseIn3k / modem::PskModulator::kTextPowerRatio);
}

std::string Band::uniqueCallsign() {
    for (;;) {
        std::string call = m_texts.makeCallsign();
        if (!findAgent(call)) return call;
    }
}

Band::Agent* Band::findAgent(const std::string& callsign) {
    for (auto& agent : m_agents) {
        if (agent->op.callsign == callsign) return agent.get();
    }
    return nullptr;
}

std::string Band::workingOperator() const {
    for (const auto& agent : m_agents) {
        if (agent->state == Agent::State::WorkingOperator) return agent->op.callsign;
    }
    return {};
}

void Band::render(float* out, std::size_t n) {
    plan();
    std::fill(out, out + n, 0.0f);
    m_noise.addTo(out, n, m_options.noiseRms);
    const double t = seconds();
    for (auto& agent : m_agents) agent->station.render(out, n, t);
    if (m_qrm) m_qrm->render(out, n, t);
    if (m_impulses) m_impulses->addTo(out, n);
    m_samples += static_cast<std::int64_t>(n);
}

void Band::plan() {
    for (std::size_t i = 0; i < m_agents.size(); ++i) stepAgent(*m_agents[i], i);
    for (Qso& qso : m_qsos) stepQso(qso);
    stepQrm();
    std::erase_if(m_qsos, [](const Qso& q) { return q.done; });
    // Stations that came only for the operator leave once they are silent and done.
    std::erase_if(m_agents, [](const std::unique_ptr<Agent>& a) {
        return a->temporary && a->state == Agent::State::Idle && !a->station.busy();
    });
}

void Band::moveToFreeFrequency(Agent& agent, std::size_t index) {
    // Listening first: near another station, or near an over under way (the operator's, the strong
    // station's), is no place to call.
    auto crowded = [&](double f) {
        for (std::size_t j = 0; j < m_agents.size(); ++j) {
            if (j != index && std::abs(m_agents[j]->station.frequency() - f) < kSpacing) return true;
        }
        if (m_operatorOnAir && std::abs(m_operatorFrequency - f) < kSpacing) return true;
        return m_qrm && m_qrm->busy() && std::abs(m_qrm->frequency() - f) < kSpacing;
    };
    if (!crowded(agent.station.frequency())) return;
    for (int attempt = 0; attempt < 50; ++attempt) {
        const double f = std::round(uniform(kLowEdge + 50.0, kHighEdge - 50.0));
        if (!crowded(f)) {
            agent.station.setFrequency(f);
            return;
        }
    }
}

void Band::callCq(Agent& agent, std::size_t index) {
    moveToFreeFrequency(agent, index);
    agent.station.send(m_texts.cq(agent.op));
    agent.state = Agent::State::CallingCq;
}

void Band::stepAgent(Agent& agent, std::size_t index) {
    const double t = seconds();
    switch (agent.state) {
    case Agent::State::Idle:
        if (!agent.temporary && t >= agent.until && !agent.station.busy()) callCq(agent, index);
        return;
    case Agent::State::CallingCq:
        if (agent.station.busy()) return;
        agent.state = Agent::State::AwaitingAnswer;
        agent.until = t + uniform(20.0, 40.0);
        // Somebody on the band may answer: an idle station of the same mode.
        if (uniform(0.0, 1.0) < kAnswerChance) {
            for (std::size_t j = 0; j < m_agents.size(); ++j) {
                Agent& other = *m_agents[j];
                if (j == index || other.temporary || other.state != Agent::State::Idle || other.station.busy() ||
                    other.station.mode().mode != agent.station.mode().mode ||
                    other.station.mode().rateScale != agent.station.mode().rateScale) {
                    continue;
                }
                Qso qso;
                qso.caller = index;
                qso.answerer = j;
                const std::string a = agent.op.callsign;
                const std::string b = other.op.callsign;
                qso.overs = {{false, m_texts.answer(other.op, a)},      {true, m_texts.report(agent.op, b)},
                             {false, m_texts.station(other.op, a)},     {true, m_texts.farewell(agent.op, b, false)},
                             {false, m_texts.farewell(other.op, a, true)}};
                qso.nextAt = t + uniform(2.0, 6.0);
                other.state = Agent::State::InQso;
                other.station.setFrequency(agent.station.frequency() + uniform(-3.0, 3.0));
                m_qsos.push_back(std::move(qso));
                agent.state = Agent::State::InQso;
                break;
            }
        }
        return;
    case Agent::State::AwaitingAnswer:
        if (t >= agent.until) {
            agent.state = Agent::State::Idle;
            agent.until = t + uniform(5.0, 30.0);
        }
        return;
    case Agent::State::InQso:
        return;
    case Agent::State::WorkingOperator:
        if (!agent.reply.empty()) {
            // The operator must be back on receive to hear it (the Morse identification may follow
            // the over).
            if (t >= agent.replyAt && !agent.station.busy() && !m_operatorOnAir) {
                agent.station.send(agent.reply);
                agent.reply.clear();
                agent.until = t + kOperatorTimeoutS;
            }
            return;
        }
        if (agent.station.busy()) {
            agent.until = t + kOperatorTimeoutS;
            return;
        }
        if (agent.signingOff || t >= agent.until) {
            agent.state = Agent::State::Idle;
            agent.signingOff = false;
            agent.until = t + uniform(20.0, 60.0);
        }
        return;
    }
}

void Band::stepQso(Qso& qso) {
    Agent& caller = *m_agents[qso.caller];
    Agent& answerer = *m_agents[qso.answerer];
    const double t = seconds();
    if (caller.state != Agent::State::InQso || answerer.state != Agent::State::InQso) {
        // One of them went to work the operator: the other one is free again.
        for (Agent* a : {&caller, &answerer}) {
            if (a->state == Agent::State::InQso) {
                a->state = Agent::State::Idle;
                a->until = t + uniform(10.0, 30.0);
            }
        }
        qso.done = true;
        return;
    }
    if (caller.station.busy() || answerer.station.busy()) {
        qso.nextAt = -1.0;
        return;
    }
    if (qso.step >= qso.overs.size()) {
        caller.state = answerer.state = Agent::State::Idle;
        caller.until = t + uniform(15.0, 60.0);
        answerer.until = t + uniform(15.0, 60.0);
        qso.done = true;
        return;
    }
    if (qso.nextAt < 0.0) qso.nextAt = t + uniform(1.5, 4.0);
    if (t < qso.nextAt) return;
    const auto& [byCaller, text] = qso.overs[qso.step++];
    (byCaller ? caller : answerer).station.send(text);
    qso.nextAt = -1.0;
}

void Band::operatorOver(const OperatorOver& over) {
    const std::vector<std::string> w = words(over.text);
    if (w.empty()) return;
    // The operator hands over with "k" (or "kn", "bk"), or signs off with "sk", as the last word.
    const std::string& last = w.back();
    if (last != "K" && last != "KN" && last != "BK" && last != "SK") return;
    // "... de <MYCALL> ...": the own callsign as uploaded, or as the operator signs.
    std::string myCall = upper(over.myCall);
    std::size_t de = w.size();
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        if (w[i] == "DE" && (myCall.empty() || w[i + 1] == myCall)) de = i;
    }
    if (de == w.size()) return;
    if (myCall.empty()) myCall = w[de + 1];
    OperatorOver heard = over;
    heard.myCall = myCall;

    const bool cq = std::find(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(de), "CQ") !=
                    w.begin() + static_cast<std::ptrdiff_t>(de);
    if (cq) {
        if (!workingOperator().empty()) return;  // already in contact
        StationSetup setup;
        setup.callsign = uniqueCallsign();
        setup.mode = over.mode;
        setup.amplitude = amplitudeForSnr(uniform(6.0, 14.0));
        setup.driftHz = uniform(0.1, 0.5);
        setup.driftPeriodS = uniform(100.0, 300.0);
        setup.frequency = over.frequency + uniform(-1.0, 1.0);  // on the operator's frequency, as tuned by ear
        auto agent = std::make_unique<Agent>(setup, m_texts.makeOperator(setup.callsign), m_options.sampleRate);
        applyFading(agent->station);
        agent->temporary = true;
        agent->state = Agent::State::WorkingOperator;
        agent->reply = m_texts.answer(agent->op, myCall);
        agent->replyAt = seconds() + uniform(2.0, 4.0);
        if (log) log(setup.callsign + " answers the CQ of " + myCall);
        m_agents.push_back(std::move(agent));
        return;
    }
    if (de == 0) return;
    Agent* addressed = findAgent(w[de - 1]);
    if (!addressed) return;
    if (addressed->state == Agent::State::CallingCq ||
        (addressed->state == Agent::State::InQso &&
         std::none_of(m_qsos.begin(), m_qsos.end(), [&](const Qso& q) {
             return q.step == 0 && (m_agents[q.caller].get() == addressed || m_agents[q.answerer].get() == addressed);
         }))) {
        if (log) log(addressed->op.callsign + " is busy and does not answer");
        return;
    }
    answerOperator(*addressed, heard, w);
}

void Band::answerOperator(Agent& agent, const OperatorOver& over, const std::vector<std::string>& w) {
    const bool farewell = std::find(w.begin(), w.end(), "73") != w.end() || std::find(w.begin(), w.end(), "SK") != w.end();
    if (agent.state != Agent::State::WorkingOperator) {
        agent.oversToOperator = 0;
        agent.station.setFrequency(over.frequency + uniform(-2.0, 2.0));
    }
    agent.state = Agent::State::WorkingOperator;
    if (farewell) {
        agent.reply = m_texts.farewell(agent.op, over.myCall, true);
        agent.signingOff = true;
    } else if (agent.oversToOperator == 0) {
        agent.reply = m_texts.report(agent.op, over.myCall);
    } else {
        agent.reply = m_texts.station(agent.op, over.myCall);
    }
    ++agent.oversToOperator;
    agent.replyAt = seconds() + uniform(2.0, 4.0);
    if (log) log(agent.op.callsign + " answers " + over.myCall);
}

}  // namespace varda::band
