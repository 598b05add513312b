#pragma once
// Splits the byte stream from the board into text and frames, one byte at a time.
//
// Stream grammar (the board is the master of the line; the constants are in ground/LineProtocol.h):
//   stream   := { text | frame }
//   text     := any byte 0x01..0xFF outside a frame
//   frame    := 0x00 type body
//   type 1   transmit poll          no body
//   type 2   command poll           no body
//   type 3   status frame           3 bytes: frequency high, frequency low, flags
//   type 4   identification frame  1 byte
//   type 5   spectrum frame         512 level bytes, bin 0 first
//   type 0 and 6..255               phase sample: the type byte itself is the sample, no body
// There is no length field, checksum or end marker: the type alone fixes the body length, and body
// bytes are data (a zero inside a body is not an escape). The decoder's state lives in TerminalState
// so that an escape, a frame or a body may be split anywhere between receive events.
#include <cstdint>

#include "ground/LineNames.h"
#include "ground/TerminalState.h"

namespace varda {

// Where the decoder hands what it completes. Each call runs to completion before the next byte.
class DecoderSink {
public:
    virtual ~DecoderSink() = default;
    virtual void receiveTextByte(std::uint8_t b) = 0;
    virtual void answerTxPoll() = 0;
    virtual void answerCommandPoll() = 0;
    virtual void applyStatusFrame(std::uint8_t hi, std::uint8_t lo, std::uint8_t flags) = 0;
    virtual void showIdentification(std::uint8_t b) = 0;
    virtual void drawNeedle(std::uint8_t sample) = 0;
    // One level of a spectrum frame, bin 0..511 in arrival order; after the last, drawSpectrumFrame.
    virtual void storeSpectrumLevel(int bin, std::uint8_t level) = 0;
    virtual void drawSpectrumFrame() = 0;
};

class StreamDecoder {
public:
    StreamDecoder(TerminalState& state, DecoderSink& sink) : m_state(state), m_sink(sink) {}

    void feed(std::uint8_t b);

private:
    TerminalState& m_state;
    DecoderSink& m_sink;
};

}  // namespace varda
