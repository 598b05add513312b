#pragma once
// The rate-1/2 convolutional code of QPSK (constraint length 5, generators 0x17 and 0x19). Each data
// bit yields one phase step, counted in quarter turns: 0 none, 1 +90 degrees, 2 180, 3 -90.
#include <array>
#include <cstdint>
#include <optional>

namespace varda::modem {

class ConvolutionalEncoder {
public:
    // Shifts the bit into the register and returns the phase step to send.
    int push(int bit);
    void reset() { m_register = 0; }

    // The step for a 5-bit register (bit 0 the newest bit).
    static int phaseStep(unsigned reg);

private:
    unsigned m_register = 0;
};

// Soft-decision Viterbi decoder for that code. Each symbol brings four scores, one per phase step
// (larger means likelier); each bit is decided `depth` symbols after it was sent.
class ViterbiDecoder {
public:
    explicit ViterbiDecoder(int depth = 32);

    std::optional<int> push(const std::array<float, 4>& stepScores);
    void reset();
    int depth() const { return m_depth; }
    // How much the best path's metric grew with the latest symbol: large while the steps fit the
    // code, small when they carry a turn the code cannot follow.
    float lastGain() const { return m_lastGain; }

private:
    static constexpr int kStates = 16;
    int m_depth;
    int m_seen = 0;
    float m_lastGain = 0.0f;
    std::array<float, kStates> m_metric{};
    std::array<std::uint64_t, kStates> m_path{};
};

}  // namespace varda::modem
