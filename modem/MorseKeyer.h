#pragma once
// A Morse keyer for the station identification after a transmission: text becomes an on/off keyed
// tone with soft edges (no key clicks), added to an audio buffer.
#include <cstddef>
#include <deque>
#include <string_view>

#include "modem/SampleRate.h"

namespace varda::modem {

class MorseKeyer {
public:
    explicit MorseKeyer(double sampleRate = kSampleRate) : m_sampleRate(sampleRate) {}

    void setFrequency(double hz) { m_frequency = hz; }
    void setAmplitude(double amplitude) { m_amplitude = amplitude; }
    void setWpm(double wpm);

    // Queues text for sending; characters without a Morse code are skipped, spaces leave word gaps.
    void send(std::string_view text);
    // Until the last element has been keyed and the tone has rung down; trailing gaps are not waited out.
    bool active() const { return m_keyedAhead > 0 || (m_on && m_left > 0.0) || m_envelope > 0.0; }

    void addTo(float* out, std::size_t n);

    // Dots and dashes of a character (letters in either case), empty when it has none.
    static std::string_view pattern(char c);

private:
    struct Element {
        bool on;
        double units;  // length in dot times
    };

    double m_sampleRate;
    double m_frequency = 1000.0;
    double m_amplitude = 0.5;
    double m_unitSeconds = 0.06;  // 20 words per minute
    std::deque<Element> m_elements;
    std::size_t m_keyedAhead = 0;  // tone elements still in the queue
    double m_left = 0.0;  // samples left in the current element
    bool m_on = false;
    double m_envelope = 0.0;  // 0..1 along the edge ramp
    double m_phase = 0.0;
};

}  // namespace varda::modem
