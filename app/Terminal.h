#pragma once
// The one entry from the window into the core. Terminal owns the terminal state and one object per
// subsystem, wires them together, and offers every handler of the window under its given name. The
// Qt layer forwards each widget event here and implements Form; tests drive it with fakes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/LinkReplies.h"
#include "app/PortSelection.h"
#include "app/Startup.h"
#include "control/ClickToTune.h"
#include "control/FrequencyMemories.h"
#include "control/ModeSelection.h"
#include "control/ModemSwitches.h"
#include "display/ReceivedText.h"
#include "display/Spectrum.h"
#include "display/StatusBar.h"
#include "display/TuningDial.h"
#include "ground/Context.h"
#include "ground/TerminalWatcher.h"
#include "link/CommandChannel.h"
#include "link/StreamDecoder.h"
#include "transmit/GroupCalls.h"
#include "transmit/Keyboard.h"
#include "transmit/Macros.h"

namespace varda {

class Terminal final : private DecoderSink {
public:
    Terminal(Form& form, SerialLink& link, Pauser& pauser, FileSource& files);
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    TerminalState& state() { return m_state; }
    const TerminalState& state() const { return m_state; }

    // The extras beside the window watch from here; a watcher stays until it is dropped.
    void watch(TerminalWatcher& watcher) { m_watchers.push_back(&watcher); }
    void unwatch(TerminalWatcher& watcher) { std::erase(m_watchers, &watcher); }

    // Application shell.
    void FormCreate() { m_startup.FormCreate(); }
    void openComPort() { m_ports.openComPort(); }
    void Com11Click() { m_ports.comClick(1); }
    void Com21Click() { m_ports.comClick(2); }
    void Com31Click() { m_ports.comClick(3); }
    void Com41Click() { m_ports.comClick(4); }
    void ExitClick() { m_ports.ExitClick(); }
    void Version1Click() { m_ports.Version1Click(); }
    void portLost() { m_ports.portLost(); }

    // Serial receive event: at least one byte, in arrival order.
    void CommPortDriver1ReceiveData(const std::uint8_t* data, int size);
    // The same event split between two threads (LinkReplies.h), each inside the CoreGate. The link
    // thread answers the polls of a read at once; true when the window's thread needs waking.
    bool answerPolls(const std::uint8_t* data, int size) { return m_link.answerPolls(data, size); }
    // The window's thread, inside the gate: the reads answered so far.
    std::deque<LinkReplies::Read> takeReceived() { return m_link.takeReads(); }
    // The window's thread shows them, each as the receive event would. This touches only what the
    // window's thread owns (the display's state and its own place in the stream), never the command
    // register, the ring or the queue, so it may run outside the gate: drawing never holds up a reply.
    void showReceived(std::deque<LinkReplies::Read> reads);
    void showReceived() { showReceived(takeReceived()); }
    // The window's thread, as it leaves the gate: what the link thread's replies read of the window.
    void mirrorWindow();
    // 100 ms tick.
    void Timer1Timer();

    // Spectrum display.
    void WideButtonClick() { m_spectrum.WideButtonClick(); }
    void NarrowButtonClick() { m_spectrum.NarrowButtonClick(); }
    void OFFButtonClick() { m_spectrum.OFFButtonClick(); }
    void AVGClick() { m_spectrum.AVGClick(); }
    void SPLEVClick() { m_spectrum.SPLEVClick(); }

    // Click-to-tune and steps.
    void drawlines() { m_clickToTune.drawlines(); }
    void getfreq(int x, int y) { m_clickToTune.getfreq(x, y); }
    void setfreq(int x) { m_clickToTune.setfreq(x); }
    void FTUNEClick(bool up) { m_clickToTune.FTUNEClick(up); }
    void N1Click() { m_clickToTune.N1Click(); }
    void N2Click() { m_clickToTune.N2Click(); }
    void FastUp1Click() { m_clickToTune.FastUp1Click(); }
    void FastDown1Click() { m_clickToTune.FastDown1Click(); }

    // Frequency memories.
    void MEMOClick() { m_memories.MEMOClick(); }
    void R1Click() { m_memories.recordClick(1); }
    void R2Click() { m_memories.recordClick(2); }
    void R3Click() { m_memories.recordClick(3); }
    void R4Click() { m_memories.recordClick(4); }
    void R5Click() { m_memories.recordClick(5); }
    void R6Click() { m_memories.recordClick(6); }
    void M1Click() { m_memories.recallClick(1); }
    void M2Click() { m_memories.recallClick(2); }
    void M3Click() { m_memories.recallClick(3); }
    void M4Click() { m_memories.recallClick(4); }
    void M5Click() { m_memories.recallClick(5); }
    void M6Click() { m_memories.recallClick(6); }

    // Mode selection.
    void MBPSKClick() { m_modes.MBPSKClick(); }
    void MQPSKClick() { m_modes.MQPSKClick(); }
    void PSK161Click() { m_modes.PSK161Click(); }
    void PSK211Click() { m_modes.PSK211Click(); }
    void PSK311Click() { m_modes.PSK311Click(); }
    void PSK421Click() { m_modes.PSK421Click(); }
    void PSK621Click() { m_modes.PSK621Click(); }
    void PSK1241Click() { m_modes.PSK1241Click(); }
    void QPSK51Click() { m_modes.QPSK51Click(); }
    void QPSK71Click() { m_modes.QPSK71Click(); }
    void QPSK81Click() { m_modes.QPSK81Click(); }
    void QPSK91Click() { m_modes.QPSK91Click(); }
    void RRCFClick() { m_modes.RRCFClick(); }
    void IQ1Click() { m_modes.IQ1Click(); }

    // Modem switches.
    void AFCButtonClick() { m_switches.AFCButtonClick(); }
    void FASTAFCClick() { m_switches.FASTAFCClick(); }
    void DCDButtonClick() { m_switches.DCDButtonClick(); }
    void MONIButtonClick() { m_switches.MONIButtonClick(); }
    void REVClick() { m_switches.REVClick(); }
    void NFClick() { m_switches.NFClick(); }

    // Transmit ring and keyboard.
    bool INPUTKeyPress(std::uint8_t k) { return m_keyboard.INPUTKeyPress(k); }
    void TXMClick() { m_keyboard.TXMClick(); }
    void RXMClick() { m_keyboard.RXMClick(); }
    void Umlaute1Click() { m_keyboard.Umlaute1Click(); }

    // Canned texts and macros.
    void CQButtonClick() { m_macros.CQButtonClick(); }
    void RigButtonClick() { m_macros.RigButtonClick(); }
    void call1DblC() { m_macros.overClick(1); }
    void call2dblc() { m_macros.overClick(2); }
    void call3dblc() { m_macros.overClick(3); }
    void call4dblc() { m_macros.overClick(4); }
    void call5dblc() { m_macros.overClick(5); }
    void Button5Click() { m_macros.Button5Click(); }
    void MYCButtonClick() { m_macros.MYCButtonClick(); }
    void CWIDONButtonClick() { m_macros.CWIDONButtonClick(); }
    void CWIDOFFButtonClick() { m_macros.CWIDOFFButtonClick(); }
    void cwcllClick() { m_macros.cwcllClick(); }

    // A callsign from the received text into the group.
    GroupCalls::Outcome OUTPUTDblClick(std::string_view word, bool shift) { return m_groupCalls.OUTPUTDblClick(word, shift); }

private:
    // DecoderSink: where the decoder's items go.
    void receiveTextByte(std::uint8_t b) override;
    void answerTxPoll() override;
    void answerCommandPoll() override;
    void runAnswered();
    void applyStatusFrame(std::uint8_t hi, std::uint8_t lo, std::uint8_t flags) override;
    void showIdentification(std::uint8_t b) override { m_statusBar.showIdentification(b); }
    void drawNeedle(std::uint8_t sample) override { m_dial.drawNeedle(sample); }
    void storeSpectrumLevel(int bin, std::uint8_t level) override { m_spectrum.storeLevel(bin, level); }
    void drawSpectrumFrame() override;

    TerminalState m_state;
    Context m_ctx;
    StreamDecoder m_decoder;
    ReceivedText m_receivedText;
    TuningDial m_dial;
    PortSelection m_ports;
    StatusBar m_statusBar;
    CommandChannel m_channel;
    Keyboard m_keyboard;
    Spectrum m_spectrum;
    ClickToTune m_clickToTune;
    FrequencyMemories m_memories;
    ModeSelection m_modes;
    ModemSwitches m_switches;
    Macros m_macros;
    GroupCalls m_groupCalls;
    Startup m_startup;
    std::vector<TerminalWatcher*> m_watchers;
    LinkReplies m_link;
    // While the window's thread shows a read whose polls the link thread has answered: the poll's
    // effects on the window, in its place in the read.
    std::deque<LinkReplies::Effects>* m_answered = nullptr;
};

}  // namespace varda
