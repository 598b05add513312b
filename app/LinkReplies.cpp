/*
 * Decodes each read on the link thread and answers its polls while recording what the replies do
 * to the window as closures. answerPolls queues an entry and feeds the bytes; the decoder calls
 * back into answerTxPoll or answerCommandPoll, which point the recorder at a fresh effects list
 * while the command channel replies. Replies work on the shared terminal state, whereas the
 * decoder keeps its position in m_place.
 */
#include "app/LinkReplies.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "ground/LineNames.h"
#include "ground/TxRing.h"

namespace varda {

// The window as a reply sees it on the link thread: writes become effects for the window's thread,
// reads come from what the window left in the mirror.
class LinkReplies::WindowRecorder final : public Form {
public:
    explicit WindowRecorder(Form& window) : m_window(window) {}

    Effects* current = nullptr;  // the poll being answered
    std::string callsign;
    bool errorShown = false;

    void setCaption(Ctl ctl, std::string_view caption) override {
        // The view may no longer be valid when the effect runs, so the closure owns a copy of the
        // text. It also captures the recorder itself, which must therefore outlive the reads
        // handed to the window's thread.
        keep([this, ctl, c = std::string(caption)] { m_window.setCaption(ctl, c); });
    }
    std::string caption(Ctl) const override { return unread(); }
    void setText(Ctl ctl, std::string_view text) override {
        if (ctl == Ctl::MYCALL) callsign = std::string(text);
        keep([this, ctl, t = std::string(text)] { m_window.setText(ctl, t); });
    }
    std::string text(Ctl ctl) const override { return ctl == Ctl::MYCALL ? callsign : unread(); }
    void setTick(Ctl ctl, bool ticked) override { keep([this, ctl, ticked] { m_window.setTick(ctl, ticked); }); }
    // unread() throws, so the value after the comma is never returned; it only gives the
    // expression the type the interface asks for.
    bool tick(Ctl) const override { return unread(), false; }
    void setVisible(Ctl ctl, bool visible) override { keep([this, ctl, visible] { m_window.setVisible(ctl, visible); }); }
    bool visible(Ctl) const override { return unread(), false; }
    void setDown(Ctl ctl) override { keep([this, ctl] { m_window.setDown(ctl); }); }
    bool down(Ctl) const override { return unread(), false; }
    void setSelected(Ctl ctl) override { keep([this, ctl] { m_window.setSelected(ctl); }); }
    bool selected(Ctl) const override { return unread(), false; }
    void setPosition(Ctl ctl, int position) override { keep([this, ctl, position] { m_window.setPosition(ctl, position); }); }
    int position(Ctl) const override { return unread(), 0; }
    void setColor(Ctl ctl, Rgb color) override { keep([this, ctl, color] { m_window.setColor(ctl, color); }); }
    void setFontColor(Ctl ctl, Rgb color) override { keep([this, ctl, color] { m_window.setFontColor(ctl, color); }); }
    Rgb windowColor() const override { return unread(), Rgb{}; }
    void setPanelText(int panel, std::string_view text) override {
        keep([this, panel, t = std::string(text)] { m_window.setPanelText(panel, t); });
    }
    std::string panelText(int) const override { return unread(); }
    void outputAppend(std::uint8_t byte) override { keep([this, byte] { m_window.outputAppend(byte); }); }
    void outputBackspace() override { keep([this] { m_window.outputBackspace(); }); }
    void outputNewLine() override { keep([this] { m_window.outputNewLine(); }); }
    void setFocus(Ctl ctl) override { keep([this, ctl] { m_window.setFocus(ctl); }); }
    void beep() override { keep([this] { m_window.beep(); }); }
    void showModalMessage(std::string_view title, std::string_view text) override {
        keep([this, ti = std::string(title), te = std::string(text)] { m_window.showModalMessage(ti, te); });
    }
    void showError(std::string_view title, std::string_view text) override {
        // Set at once, not when the box appears, so a later poll in the same read already finds an
        // error open.
        errorShown = true;
        keep([this, ti = std::string(title), te = std::string(text)] { m_window.showError(ti, te); });
    }
    bool errorOpen() const override { return errorShown; }
    void showWindow() override { keep([this] { m_window.showWindow(); }); }
    void quit() override { keep([this] { m_window.quit(); }); }
    Canvas& canvas(Ctl) override { throw std::logic_error("a reply to a poll draws nothing"); }

private:
    // With no poll being answered, current is null and the effect is dropped.
    void keep(std::function<void()> effect) {
        if (current) current->push_back(std::move(effect));
    }
    // A reply reads only the callsign and whether an error box is open; anything else would be a read
    // of the window off its thread.
    static std::string unread() { throw std::logic_error("a reply to a poll reads the window"); }

    Form& m_window;
};

// Members are built in the order the header declares them, and these initialisers depend on it:
// the context refers to the recorder, the decoder to m_place, the channel to the context.
LinkReplies::LinkReplies(TerminalState& state, Form& window, SerialLink& link, Pauser& pauser,
                         FileSource& files, std::function<void()> tuningSent)
    : m_state(state),
      m_recorder(std::make_unique<WindowRecorder>(window)),
      m_ctx{state, *m_recorder, link, pauser, files},
      m_decoder(m_place, *this),
      m_channel(m_ctx),
      m_tuningSent(std::move(tuningSent)) {}

// Defined here because destroying the unique_ptr needs the complete WindowRecorder, which the
// header only declares.
LinkReplies::~LinkReplies() = default;

bool LinkReplies::answerPolls(const std::uint8_t* data, int size) {
    // Must be taken before the new entry goes in, or the queue would never look empty.
    const bool wake = m_reads.empty();
    Read& read = m_reads.emplace_back();
    read.keyBufSize = TxRing::unsentCount(m_state);
    read.bytes.assign(data, data + std::max(size, 0));
    // The entry has to be in the queue before the first byte is fed, because the poll callbacks
    // add their effects to m_reads.back(). A size of zero or less feeds nothing but still queues
    // an empty read.
    for (int i = 0; i < size; ++i) m_decoder.feed(data[i]);
    return wake;
}

void LinkReplies::answerTxPoll() {
    Effects& effects = m_reads.back().polls.emplace_back();
    m_recorder->current = &effects;
    m_channel.answerTxPoll();
    m_recorder->current = nullptr;
}

void LinkReplies::answerCommandPoll() {
    Effects& effects = m_reads.back().polls.emplace_back();
    m_recorder->current = &effects;
    // Copied before the reply, which may clear the register. A tuning code that is still pending
    // afterwards adds no notice; once the register is 0 the notice goes in behind the reply's own
    // effects.
    const std::uint8_t code = m_state.pendingCommand;
    m_channel.answerCommandPoll();
    m_recorder->current = nullptr;
    // Delivered when it no longer waits, as on the window's own path.
    if (tunesTheBoard(code) && m_state.pendingCommand == 0) effects.push_back(m_tuningSent);
}

// Call this while holding the gate, since replies use both fields on the link thread. It is also
// the one place where errorShown can go back to false.
void LinkReplies::mirrorWindow(std::string callsign, bool errorOpen) {
    m_recorder->callsign = std::move(callsign);
    m_recorder->errorShown = errorOpen;
}

}  // namespace varda
