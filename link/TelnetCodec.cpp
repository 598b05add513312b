#include "link/TelnetCodec.h"

namespace varda {

bool TelnetCodec::wantUs(std::uint8_t option) {
    return option == kBinary || option == kSuppressGoAhead || option == kComPortOption;
}

bool TelnetCodec::wantHim(std::uint8_t option) {
    return option == kBinary || option == kSuppressGoAhead || option == kEcho;
}

TelnetCodec::Bytes TelnetCodec::greeting() {
    Bytes out;
    for (const std::uint8_t option : {kBinary, kSuppressGoAhead, kComPortOption}) {
        m_options[option].usAsked = true;
        for (const std::uint8_t b : {kIac, kWill, option}) out.push_back(b);
    }
    // Binary data from the server too; its echo is taken when offered, never asked for.
    for (const std::uint8_t option : {kBinary, kSuppressGoAhead}) {
        m_options[option].himAsked = true;
        for (const std::uint8_t b : {kIac, kDo, option}) out.push_back(b);
    }
    return out;
}

void TelnetCodec::escape(std::uint8_t byte, Bytes& out) {
    out.push_back(byte);
    if (byte == kIac) out.push_back(kIac);
}

void TelnetCodec::receive(std::span<const std::uint8_t> in, Bytes& data, Bytes& answer) {
    for (const std::uint8_t b : in) {
        switch (m_state) {
        case State::Data:
            if (b == kIac) {
                m_state = State::Iac;
            } else {
                data.push_back(b);
            }
            break;
        case State::Iac:
            if (b == kIac) {
                data.push_back(b);
                m_state = State::Data;
            } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
                m_verb = b;
                m_state = State::Option;
            } else if (b == kSb) {
                m_sub.clear();
                m_state = State::Sub;
            } else {
                m_state = State::Data;  // NOP, go-ahead, data mark and the like carry nothing for us
            }
            break;
        case State::Option:
            negotiate(m_verb, b, answer);
            m_state = State::Data;
            break;
        case State::Sub:
            if (b == kIac) {
                m_state = State::SubIac;
            } else if (m_sub.size() < kMaxSub) {
                m_sub.push_back(b);
            }
            break;
        case State::SubIac:
            if (b == kIac) {
                if (m_sub.size() < kMaxSub) m_sub.push_back(b);
                m_state = State::Sub;
            } else {
                // IAC SE ends it; anything else after IAC inside a subnegotiation is malformed: drop it.
                if (b == kSe) subnegotiation();
                m_state = State::Data;
            }
            break;
        }
    }
}

void TelnetCodec::negotiate(std::uint8_t verb, std::uint8_t option, Bytes& answer) {
    Option& o = m_options[option];
    auto say = [&answer, option](std::uint8_t v) { answer.insert(answer.end(), {kIac, v, option}); };
    switch (verb) {
    case kDo:
        if (!wantUs(option)) {
            say(kWont);
        } else if (!o.us) {
            o.us = true;
            if (!o.usAsked) say(kWill);  // an answer to our offer needs no answer
            o.usAsked = false;
            if (option == kComPortOption) sendSettings(answer);
        }
        break;
    case kDont:
        if (o.us) say(kWont);  // the server switches off what was on: acknowledge
        o.us = o.usAsked = false;
        break;
    case kWill:
        if (!wantHim(option)) {
            say(kDont);
        } else if (!o.him) {
            o.him = true;
            if (!o.himAsked) say(kDo);
            o.himAsked = false;
        }
        break;
    case kWont:
        if (o.him) say(kDont);
        o.him = o.himAsked = false;
        break;
    default:
        break;
    }
}

void TelnetCodec::sendSettings(Bytes& answer) {
    if (m_settingsSent) return;
    auto command = [&answer](std::uint8_t code, std::initializer_list<std::uint8_t> value) {
        answer.insert(answer.end(), {kIac, kSb, kComPortOption, code});
        for (const std::uint8_t b : value) escape(b, answer);
        answer.insert(answer.end(), {kIac, kSe});
    };
    command(kSetBaudRate, {static_cast<std::uint8_t>(kBaudRate >> 24), static_cast<std::uint8_t>(kBaudRate >> 16),
                           static_cast<std::uint8_t>(kBaudRate >> 8), static_cast<std::uint8_t>(kBaudRate)});
    command(kSetDataSize, {8});
    command(kSetParity, {kParityNone});
    command(kSetStopSize, {kStopBits1});
    command(kSetControl, {kControlNoFlow});
    // RTS goes low first: the server's opening of the device raised it, and it should not stay up a
    // moment longer than needed.
    command(kSetControl, {kControlRtsOff});
    command(kSetControl, {kControlDtrOn});
    m_settingsSent = true;
}

void TelnetCodec::subnegotiation() {
    // The server's answer to the baud rate carries the rate it set, high byte first.
    if (m_sub.size() == 6 && m_sub[0] == kComPortOption && m_sub[1] == kServerOffset + kSetBaudRate) {
        m_serverBaud = (std::uint32_t{m_sub[2]} << 24) | (std::uint32_t{m_sub[3]} << 16) |
                       (std::uint32_t{m_sub[4]} << 8) | std::uint32_t{m_sub[5]};
    }
}

}  // namespace varda
