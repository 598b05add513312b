#pragma once
// A virtual X display of our own (Xvfb), so that a benchmark or test sees the program paint, lay out and
// flush to an X server as it does on a desktop, rather than on the offscreen platform, which skips the
// server altogether. The server picks a free display number; it ends with the object.
#include <string>

#include <sys/types.h>

namespace varda::e2e {

class XvfbDisplay {
public:
    // `tcp`: the server also listens on TCP (port 6000 + its number) and lets any local client in, so a
    // program can reach it through a relay on the loopback.
    explicit XvfbDisplay(bool tcp = false);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":N", for the DISPLAY of a program started on it; empty when the server did not come up.
    const std::string& name() const { return m_name; }
    // The display number, -1 when the server did not come up.
    int number() const { return m_name.empty() ? -1 : std::stoi(m_name.substr(1)); }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

}  // namespace varda::e2e
