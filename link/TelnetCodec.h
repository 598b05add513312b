#pragma once
// The client side of a Telnet connection to a serial server with remote serial control (RFC 2217):
// the bytes of the line travel as Telnet data, where 0xFF (IAC) is doubled, between option
// negotiations and subnegotiations that the codec answers itself.
//
// On connect the client offers binary transmission both ways, suppress-go-ahead, and serial control.
// Once the server agrees to serial control the codec asks for the line settings of the board:
// 115200 baud, 8 data bits, no parity, 1 stop bit, no flow control, DTR on, RTS off. Any other option
// the server offers or asks for is refused; echo offered by the server is accepted (it only means we
// do not echo locally, which we never do). The server's reports (line and modem state, flow control
// suspend and resume) are read and dropped: the board paces itself and the terminal only answers polls.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace varda {

class TelnetCodec {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                                  kSe = 240;
    static constexpr std::uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kComPortOption = 44;
    // Client-to-server serial control commands; the server answers each with the code plus 100.
    static constexpr std::uint8_t kSetBaudRate = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4,
                                  kSetControl = 5, kServerOffset = 100;
    static constexpr std::uint8_t kParityNone = 1, kStopBits1 = 1, kControlNoFlow = 1, kControlDtrOn = 8,
                                  kControlRtsOff = 12;
    static constexpr std::uint32_t kBaudRate = 115200;

    // What the client says as soon as the connection is up.
    Bytes greeting();
    // Takes bytes from the network, in any pieces: line bytes are appended to `data`, what the codec
    // has to say in return (negotiation answers, the serial settings) to `answer`.
    void receive(std::span<const std::uint8_t> in, Bytes& data, Bytes& answer);
    // One line byte as it goes on the network.
    static void escape(std::uint8_t byte, Bytes& out);

    // The server agreed to serial control, and the settings went out.
    bool serialControlAgreed() const { return m_settingsSent; }
    // The baud rate the server reported after setting it; 0 until then.
    std::uint32_t serverBaudRate() const { return m_serverBaud; }

private:
    enum class State { Data, Iac, Option, Sub, SubIac };
    // Per option: enabled on our side / the server's side, and whether we asked and await the answer.
    struct Option {
        bool us = false, usAsked = false, him = false, himAsked = false;
    };
    static bool wantUs(std::uint8_t option);
    static bool wantHim(std::uint8_t option);
    void negotiate(std::uint8_t verb, std::uint8_t option, Bytes& answer);
    void subnegotiation();
    void sendSettings(Bytes& answer);

    static constexpr std::size_t kMaxSub = 64;  // longer subnegotiations are cut: we read only short ones
    State m_state = State::Data;
    std::uint8_t m_verb = 0;
    Bytes m_sub;
    Option m_options[256];
    bool m_settingsSent = false;
    std::uint32_t m_serverBaud = 0;
};

}  // namespace varda
