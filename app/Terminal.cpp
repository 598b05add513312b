#include "app/Terminal.h"

#include <exception>

#include "ground/LineNames.h"

namespace varda {

Terminal::Terminal(Form& form, SerialLink& link, Pauser& pauser, FileSource& files)
    : m_ctx{m_state, form, link, pauser, files},
      m_decoder(m_state, *this),
      m_receivedText(m_ctx),
      m_dial(m_ctx),
      m_ports(m_ctx, m_dial),
      m_statusBar(m_ctx),
      m_channel(m_ctx),
      m_keyboard(m_ctx),
      m_spectrum(m_ctx),
      m_clickToTune(m_ctx, m_spectrum),
      m_memories(m_ctx),
      m_modes(m_ctx),
      m_switches(m_ctx),
      m_macros(m_ctx),
      m_groupCalls(m_ctx),
      m_startup(m_ctx, m_ports, m_spectrum),
      m_link(m_state, form, link, pauser, files, [this] {
          for (TerminalWatcher* w : m_watchers) w->tuningSent();
      }) {}

void Terminal::CommPortDriver1ReceiveData(const std::uint8_t* data, int size) {
    // The queued count is shown once per event, before any of its polls hand bytes to the board.
    m_statusBar.showKeyBufSize();
    if (size <= 0) return;
    for (int i = 0; i < size; ++i) m_decoder.feed(data[i]);
}

void Terminal::showReceived(std::deque<LinkReplies::Read> reads) {
    std::exception_ptr failure;
    for (LinkReplies::Read& read : reads) {
        m_statusBar.showKeyBufSize(read.keyBufSize);
        m_answered = &read.polls;
        for (std::uint8_t b : read.bytes) {
            // The link thread's decoder has gone through the whole read: the window's keeps its place
            // beside it, and the first error is reported once the read is shown.
            try {
                m_decoder.feed(b);
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        m_answered = nullptr;
    }
    if (failure) std::rethrow_exception(failure);
}

void Terminal::mirrorWindow() { m_link.mirrorWindow(m_ctx.form.text(Ctl::MYCALL), m_ctx.form.errorOpen()); }

void Terminal::answerTxPoll() {
    if (m_answered) {
        runAnswered();
        return;
    }
    m_channel.answerTxPoll();
}

void Terminal::runAnswered() {
    if (m_answered->empty()) return;
    const LinkReplies::Effects effects = std::move(m_answered->front());
    m_answered->pop_front();
    for (const auto& effect : effects) effect();
}

void Terminal::receiveTextByte(std::uint8_t b) {
    const TextChange change = m_receivedText.receiveTextByte(b);
    if (change.kind == TextChange::None) return;
    for (TerminalWatcher* w : m_watchers) w->textShown(change);
}

void Terminal::answerCommandPoll() {
    if (m_answered) {
        runAnswered();
        return;
    }
    const std::uint8_t code = m_state.pendingCommand;
    m_channel.answerCommandPoll();
    // Delivered when it no longer waits (a newer code cannot arrive while the poll is answered).
    if (tunesTheBoard(code) && m_state.pendingCommand == 0) {
        for (TerminalWatcher* w : m_watchers) w->tuningSent();
    }
}

void Terminal::applyStatusFrame(std::uint8_t hi, std::uint8_t lo, std::uint8_t flags) {
    m_statusBar.applyStatusFrame(hi, lo, flags);
    for (TerminalWatcher* w : m_watchers) w->statusApplied(flags);
}

void Terminal::drawSpectrumFrame() {
    // Before the drawing smooths the levels in place.
    for (TerminalWatcher* w : m_watchers) w->spectrumFrame();
    m_spectrum.drawSpectrumFrame();
}

void Terminal::Timer1Timer() {
    m_channel.Timer1Timer();
    // The start-up's paced waits end on ticks.
    if (!m_startup.finished()) m_startup.onTick();
}

}  // namespace varda
