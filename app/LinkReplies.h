#pragma once
// The link thread's half of the terminal: it decodes each read as it arrives and answers the command
// and transmit polls in it at once, from the command register and the transmit ring, so no reply waits
// for the window. Everything else a read means (text, frames, status, the window's side of a reply)
// is left for the window's thread: the read is queued whole, with what each of its polls did to the
// window, and the window's thread decodes it again in order (Terminal::showReceived), running those
// effects in each poll's place. The link thread works inside the CoreGate; the window's thread takes
// the queue inside it and shows the reads outside it, touching only the display's state and its own
// place in the stream, which the link thread never touches.
//
// A reply reads two things of the window: the callsign (for its upload) and whether an error box is
// open. The window's thread leaves both here whenever it leaves the gate (mirrorWindow); what a reply
// writes to the window is kept as an effect, and the callsign it writes is also mirrored at once.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ground/Context.h"
#include "link/CommandChannel.h"
#include "link/StreamDecoder.h"

namespace varda {

class LinkReplies final : private DecoderSink {
public:
    // One poll's effects on the window, in the order the reply made them.
    using Effects = std::vector<std::function<void()>>;
    struct Read {
        std::int32_t keyBufSize = 0;  // the queued count as the read arrived, before its polls
        std::vector<std::uint8_t> bytes;
        std::deque<Effects> polls;    // one entry per poll of the read, in order
    };

    // `window` is the real window (effects are run on it); `tuningSent` tells the watchers that a
    // tuning command went out, on the window's thread.
    LinkReplies(TerminalState& state, Form& window, SerialLink& link, Pauser& pauser, FileSource& files,
                std::function<void()> tuningSent);
    ~LinkReplies() override;
    LinkReplies(const LinkReplies&) = delete;
    LinkReplies& operator=(const LinkReplies&) = delete;

    // Link thread: answers the polls of one read and queues the read. True when nothing was waiting
    // for the window before, so the window's thread needs waking; later reads join the queue.
    bool answerPolls(const std::uint8_t* data, int size);

    // Window's thread.
    std::deque<Read> takeReads() { return std::exchange(m_reads, {}); }
    void mirrorWindow(std::string callsign, bool errorOpen);

private:
    class WindowRecorder;

    void receiveTextByte(std::uint8_t) override {}
    void answerTxPoll() override;
    void answerCommandPoll() override;
    void applyStatusFrame(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void showIdentification(std::uint8_t) override {}
    void drawNeedle(std::uint8_t) override {}
    void storeSpectrumLevel(int, std::uint8_t) override {}
    void drawSpectrumFrame() override {}

    TerminalState& m_state;
    // The decoder's place in the stream, apart from the window's: the window decodes the same bytes later.
    TerminalState m_place;
    std::unique_ptr<WindowRecorder> m_recorder;
    Context m_ctx;
    StreamDecoder m_decoder;
    CommandChannel m_channel;
    std::function<void()> m_tuningSent;
    std::deque<Read> m_reads;
};

}  // namespace varda
