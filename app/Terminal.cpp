#include "app/Terminal.h"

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
      m_startup(m_ctx, m_ports, m_spectrum) {}

void Terminal::CommPortDriver1ReceiveData(const std::uint8_t* data, int size) {
    // The queued count is shown once per event, before any of its polls hand bytes to the board.
    m_statusBar.showKeyBufSize();
    if (size <= 0) return;
    for (int i = 0; i < size; ++i) m_decoder.feed(data[i]);
}

void Terminal::receiveTextByte(std::uint8_t b) {
    const TextChange change = m_receivedText.receiveTextByte(b);
    if (change.kind == TextChange::None) return;
    for (TerminalWatcher* w : m_watchers) w->textShown(change);
}

void Terminal::answerCommandPoll() {
    const std::uint8_t code = m_state.pendingCommand;
    m_channel.answerCommandPoll();
    const bool tunes = code == cmdSetFreq || code == cmdTuneUp || code == cmdTuneDown || code == cmdFastUp ||
                       code == cmdFastDown;
    // Delivered when it no longer waits (a newer code cannot arrive while the poll is answered).
    if (tunes && m_state.pendingCommand == 0) {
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
