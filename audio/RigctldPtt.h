#pragma once
// Keys the transmitter through hamlib's rig control daemon (rigctld) over TCP, in its text protocol
// with extended replies: "+T 1" keys, "+T 0" unkeys, "+t" reads the state back; every reply ends in
// "RPRT n", n = 0 for success. rigctld keeps the radio keyed when its client goes away, so a lost
// connection is reconnected and the state set again at the next check.
#include <memory>
#include <vector>

#include "audio/PttLine.h"

namespace varda::audio {

class RigctldPtt : public PttLine {
public:
    static constexpr int kTimeoutMillis = 1000;

    static std::unique_ptr<RigctldPtt> open(const std::string& host, int port, std::string& error);
    ~RigctldPtt() override;
    RigctldPtt(const RigctldPtt&) = delete;
    RigctldPtt& operator=(const RigctldPtt&) = delete;

    bool set(bool keyed, std::string& error) override;
    bool check(bool keyed, std::string& error) override;
    std::string describe() const override;

private:
    RigctldPtt(std::string host, int port) : m_host(std::move(host)), m_port(port) {}
    bool connect(std::string& error);
    void disconnect();
    // Sends one command and collects its reply lines up to "RPRT n"; false when the line failed.
    bool transact(const std::string& command, std::vector<std::string>& lines, int& status, std::string& error);
    bool readLine(std::string& line, std::string& error);

    std::string m_host;
    int m_port;
    int m_fd = -1;
    std::string m_pending;
};

}  // namespace varda::audio
