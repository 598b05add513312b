/*
 * Turns text into a queue of tone and silence elements measured in dot times, then plays that
 * queue into an audio buffer one sample at a time. Queueing makes no sound; the rendering call
 * consumes elements and keeps its position, envelope and phase between calls, so buffers may be
 * any length.
 */
#include "modem/MorseKeyer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <utility>

namespace varda::modem {
namespace {

constexpr double kRampSeconds = 0.005;

// The size must match the rows: a spare slot would hold a zero character with an empty code.
constexpr std::array<std::pair<char, std::string_view>, 46> kCodes = {{
    {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},    {'E', "."},      {'F', "..-."},
    {'G', "--."},    {'H', "...."},   {'I', ".."},     {'J', ".---"},   {'K', "-.-"},    {'L', ".-.."},
    {'M', "--"},     {'N', "-."},     {'O', "---"},    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},
    {'S', "..."},    {'T', "-"},      {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},
    {'Y', "-.--"},   {'Z', "--.."},   {'0', "-----"},  {'1', ".----"},  {'2', "..---"},  {'3', "...--"},
    {'4', "....-"},  {'5', "....."},  {'6', "-...."},  {'7', "--..."},  {'8', "---.."},  {'9', "----."},
    {'/', "-..-."},  {'?', "..--.."}, {'.', ".-.-.-"}, {',', "--..--"}, {'=', "-...-"},  {'-', "-....-"},
    {'+', ".-.-."},  {'@', ".--.-."}, {'(', "-.--."},  {')', "-.--.-"},
}};

}  // namespace

std::string_view MorseKeyer::pattern(char c) {
    // The cast matters: toupper is undefined for negative char values other than EOF.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& [key, code] : kCodes) {
        if (key == upper) return code;
    }
    return {};
}

void MorseKeyer::setWpm(double wpm) {
    // The word "PARIS" is 50 dot times long.
    if (wpm > 0.0) m_unitSeconds = 1.2 / wpm;
}

void MorseKeyer::send(std::string_view text) {
    for (char c : text) {
        // 3 + 4 = 7 dot times; each further space adds 4 more.
        if (c == ' ') {
            // A character gap is already there; widen it to a word gap.
            m_elements.push_back({false, 4.0});
            continue;
        }
        const auto code = pattern(c);
        if (code.empty()) continue;
        for (char e : code) {
            m_elements.push_back({true, e == '-' ? 3.0 : 1.0});
            ++m_keyedAhead;
            m_elements.push_back({false, 1.0});
        }
        // Replaces the one-dot gap that the last element left.
        m_elements.back().units = 3.0;  // gap after the character
    }
}

void MorseKeyer::addTo(float* out, std::size_t n) {
    const double rampStep = 1.0 / (kRampSeconds * m_sampleRate);
    const double phaseStep = 2.0 * std::numbers::pi * m_frequency / m_sampleRate;
    for (std::size_t i = 0; i < n; ++i) {
        while (m_left <= 0.0 && !m_elements.empty()) {
            m_on = m_elements.front().on;
            if (m_on) --m_keyedAhead;
            // Added, not assigned: the fraction of a sample overrun by the last element shortens
            // this one, so rounding does not build up.
            m_left += m_elements.front().units * m_unitSeconds * m_sampleRate;
            m_elements.pop_front();
        }
        if (m_left <= 0.0) {
            m_on = false;  // nothing queued: let the tone ring down
            m_left = 0.0;
        } else {
            m_left -= 1.0;
        }
        // The fall starts when the element ends, so the tone rings 5 ms into the gap.
        m_envelope = std::clamp(m_envelope + (m_on ? rampStep : -rampStep), 0.0, 1.0);
        if (m_envelope > 0.0) {
            const double shaped = 0.5 - 0.5 * std::cos(std::numbers::pi * m_envelope);
            out[i] += static_cast<float>(m_amplitude * shaped * std::sin(m_phase));
        } else if (!active()) {
            // The rest of the buffer stays untouched, and an unfinished gap still separates text
            // sent later.
            break;
        }
        m_phase = std::fmod(m_phase + phaseStep, 2.0 * std::numbers::pi);
    }
}

}  // namespace varda::modem
