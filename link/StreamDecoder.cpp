#include "link/StreamDecoder.h"

namespace varda {

void StreamDecoder::feed(std::uint8_t b) {
    TerminalState& s = m_state;
    if (!s.inFrame) {
        if (b == kEscape) {
            s.inFrame = true;
        } else {
            m_sink.receiveTextByte(b);
        }
        return;
    }

    switch (s.frameType) {
    case 0:  // b is the type byte
        switch (b) {
        case kTxPoll:
            m_sink.answerTxPoll();
            s.inFrame = false;
            break;
        case kCommandPoll:
            m_sink.answerCommandPoll();
            s.inFrame = false;
            break;
        case kStatusFrame:
            s.frameType = kStatusFrame;
            s.frameByteCount = 0;
            break;
        case kIdentFrame:
            // The identification body is one byte; it does not use the shared body count.
            s.frameType = kIdentFrame;
            break;
        case kSpectrumFrame:
            s.frameType = kSpectrumFrame;
            s.frameByteCount = 0;
            break;
        default:  // 0 and 6..255: the type byte is a phase sample
            s.inFrame = false;
            m_sink.drawNeedle(b);
            break;
        }
        break;

    case kStatusFrame:
        if (s.frameByteCount == 0) s.statusHiByte = b;
        if (s.frameByteCount == 1) s.statusLoByte = b;
        ++s.frameByteCount;
        if (s.frameByteCount == kStatusBodyBytes) {
            s.frameByteCount = 0;
            s.frameType = 0;
            s.inFrame = false;
            // The flags byte is passed straight on, not stored.
            m_sink.applyStatusFrame(static_cast<std::uint8_t>(s.statusHiByte),
                                    static_cast<std::uint8_t>(s.statusLoByte), b);
        }
        break;

    case kIdentFrame:
        m_sink.showIdentification(b);
        s.frameType = 0;
        s.inFrame = false;
        break;

    case kSpectrumFrame:
        m_sink.storeSpectrumLevel(s.frameByteCount, b);
        ++s.frameByteCount;
        if (s.frameByteCount == kSpectrumBins) {
            // The count stays at 512 until the next spectrum frame's type byte resets it.
            s.frameType = 0;
            s.inFrame = false;
            m_sink.drawSpectrumFrame();
        }
        break;

    default:
        // frameType only ever holds 0, 3, 4 or 5; anything else would be a corrupted state. Treat it as
        // the end of the frame rather than index outside the store.
        s.frameType = 0;
        s.inFrame = false;
        break;
    }
}

}  // namespace varda
