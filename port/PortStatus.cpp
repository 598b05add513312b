/*
 * Turns a PortStatus into words for the operator. portAdvice() looks at the problem first and at
 * the state only when there is none, taking host and port out of the device text for the network
 * cases. portProblemsHelp() feeds sample statuses through the same function and wraps the results,
 * so the help text and the live advice cannot drift apart.
 */
#include "port/PortStatus.h"

#include <QStringList>

#include <utility>

namespace varda {

namespace {

// Host and port of a network address, as the operator wrote them.
std::pair<QString, QString> hostAndPort(const QString& address) {
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    QString rest = scheme < 0 ? address : address.mid(scheme + 3);
    if (rest.endsWith(u'/')) rest.chop(1);
    const qsizetype colon = rest.lastIndexOf(u':');
    // The last colon separates the port, unless the text ends in a bracket: [::1]:4000 splits into
    // [::1] and 4000, while [::1] alone is a host whose port shows as a question mark.
    if (colon <= 0 || rest.endsWith(u']')) return {rest, QStringLiteral("?")};
    return {rest.left(colon), rest.mid(colon + 1)};
}

// The words of `text` in lines of at most `width` characters, each after `indent`; line breaks kept.
QString wrapped(const QString& text, int width, const QString& indent) {
    QString out;
    for (const QString& paragraph : text.split(u'\n')) {
        if (paragraph.startsWith(u' ')) {  // a command to copy: as it stands
            out += indent + paragraph + u'\n';
            continue;
        }
        QString line;
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            // The 1 is the joining space. At width 92, a line of 85 takes a word of 6 (85 + 1 + 6
            // = 92), while one of 7 starts a new line. A word longer than the width gets a line to
            // itself, uncut.
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                out += indent + line + u'\n';
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        out += indent + line + u'\n';
    }
    return out;
}

}  // namespace

QString portAdvice(const PortStatus& s) {
    const QString& d = s.device;
    const auto [host, port] = hostAndPort(d);
    // A recorded problem hides the state, so a device has to clear it when it opens again. With no
    // default label, a compiler that checks enum switches can point out a problem added without
    // words.
    switch (s.problem) {
    case PortProblem::None:
        break;
    case PortProblem::NoSuchDevice:
        return QStringLiteral("There is no device %1. Plug the board in and switch it on, or assign its device "
                              "under Comport > Serial device... (USB adapters are listed there by their stable "
                              "/dev/serial/by-id/ names).").arg(d);
    case PortProblem::PermissionDenied:
        // Joining a group takes effect at the next login, so a member whose session is older needs
        // other advice than a user outside the group.
        if (s.groupPending) {
            return QStringLiteral("Permission denied: %1 belongs to the group %2. You are in that group, but this "
                                  "session began before you joined it: log out and in again.").arg(d, s.group);
        }
        // The command stands on a line of its own that begins with spaces, which is how wrapped()
        // knows to leave it whole. $USER stays literal for the shell to fill in.
        return QStringLiteral("Permission denied: %1 belongs to the group %2. Join it with\n"
                              "    sudo usermod -aG %2 $USER\n"
                              "then log out and in again.").arg(d, s.group);
    case PortProblem::Busy:
        return QStringLiteral("%1 is busy: another program holds it. Close that program (fuser -v %1 names it), "
                              "then choose the port again under Comport.").arg(d);
    case PortProblem::Vanished:
        return QStringLiteral("%1 went away (unplugged, or the board's side closed). Choose the port again under "
                              "Comport once it is back.").arg(d);
    case PortProblem::BadAddress:
        return QStringLiteral("%1 is not a network address the terminal knows: write socket://HOST:PORT (raw TCP) "
                              "or rfc2217://HOST:PORT (Telnet with serial control).").arg(d);
    case PortProblem::HostNotFound:
        return QStringLiteral("The host %1 is not known (its name was not found). Check the name, or give its IP "
                              "address.").arg(host);
    case PortProblem::Refused:
        return QStringLiteral("%1 refused the connection on port %2: is the serial server (ser2net) running there "
                              "and listening on that port?").arg(host, port);
    case PortProblem::NoAnswer:
        return QStringLiteral("%1 does not answer on port %2: check the address, the network and the host's "
                              "firewall.").arg(host, port);
    case PortProblem::ConnectionLost:
        return QStringLiteral("The connection to %1 port %2 dropped (the server stopped, or the network went "
                              "away). Choose the port again under Comport to reconnect.").arg(host, port);
    case PortProblem::Other:
        // Both texts go in with one arg() call, so a percent sign followed by a digit in the
        // device name is not taken for a placeholder.
        return QStringLiteral("%1: %2").arg(d, s.detail);
    }
    switch (s.state) {
    case PortStatus::State::Open:
        if (s.detail.isEmpty()) return QStringLiteral("%1 is open.").arg(d);
        return QStringLiteral("%1 is open (%2).").arg(d, s.detail);
    case PortStatus::State::Connecting:
        return QStringLiteral("Connecting to %1 port %2...").arg(host, port);
    case PortStatus::State::Closed:
        break;
    }
    // Closed without a problem, such as a port not opened yet: nothing to say, and the caller gets
    // an empty text.
    return {};
}

QString portProblemsHelp() {
    struct Case {
        const char* label;
        PortStatus status;
    };
    // Placeholders stand where real names would. The address is in full form so that hostAndPort()
    // yields HOST and PORT for the network sentences.
    const QString device = QStringLiteral("DEVICE");
    const QString address = QStringLiteral("socket://HOST:PORT");
    // The values follow the order of PortStatus's fields, so a field inserted there shifts them.
    // The permission case leaves the pending flag false and so shows the advice with the command.
    const Case cases[] = {
        {"no such device", {PortStatus::State::Closed, PortProblem::NoSuchDevice, device, {}, false, {}}},
        {"permission denied", {PortStatus::State::Closed, PortProblem::PermissionDenied, device,
                               QStringLiteral("dialout"), false, {}}},
        {"device busy", {PortStatus::State::Closed, PortProblem::Busy, device, {}, false, {}}},
        {"device vanished", {PortStatus::State::Closed, PortProblem::Vanished, device, {}, false, {}}},
        {"connection refused", {PortStatus::State::Closed, PortProblem::Refused, address, {}, false, {}}},
        {"connection dropped", {PortStatus::State::Closed, PortProblem::ConnectionLost, address, {}, false, {}}},
    };
    QString out = QStringLiteral(
        "When the port does not open, or goes away, panel 8 of the status bar says \"DSP not connected\"; its\n"
        "tool tip, and the dialog of Comport > Serial device..., say why and what to do:\n");
    for (const Case& c : cases) {
        out += QStringLiteral("  %1:\n").arg(QLatin1String(c.label));
        // The width leaves out the indent: 92 characters after 6 spaces make lines of up to 98.
        // The result ends in a line break, so the next label starts on a fresh line.
        out += wrapped(portAdvice(c.status), 92, QStringLiteral("      "));
    }
    return out;
}

}  // namespace varda
