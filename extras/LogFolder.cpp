/*
 * Appends text lines to named files in one folder, with a single file kept open between calls.
 * appendLine gets its file from open, which keeps the current one while the name stays the same,
 * and both leave the reason for a failure in m_error.
 */
#include "extras/LogFolder.h"

#include <QDateTime>
#include <QDir>

#include "window/Windows1252.h"

namespace varda {

QString stationFolder() {
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString base = QDir::isAbsolutePath(dataHome) ? dataHome : QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/varda");
}

bool LogFolder::open(const QString& name) {
    const QString path = QDir(m_folder).filePath(name);
    if (m_file.isOpen() && m_file.fileName() == path) return true;
    m_file.close();
    if (!QDir(m_folder).exists()) {
        if (!QDir().mkpath(m_folder)) {
            m_error = QStringLiteral("cannot make the folder %1").arg(m_folder);
            return false;
        }
        // Private to the operator, as the launcher makes it.
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_error = QStringLiteral("%1: %2").arg(path, m_file.errorString());
        return false;
    }
    return true;
}

bool LogFolder::appendLine(const std::string& name, std::string_view line) {
    if (!open(QString::fromStdString(name))) return false;
    // The line comes in as Windows-1252 and is stored as UTF-8, so it can grow; the write is
    // checked against the converted length.
    const QByteArray bytes = windows1252::toString(line).toUtf8() + '\n';
    // Unbuffered: the line goes to the system in this call, whole or with an error.
    if (m_file.write(bytes) != bytes.size()) {
        m_error = QStringLiteral("%1: %2").arg(m_file.fileName(), m_file.errorString());
        // Closed, so that the next call opens the file anew instead of taking open's early return.
        m_file.close();
        return false;
    }
    return true;
}

std::int64_t SystemClock::utcSeconds() const { return QDateTime::currentSecsSinceEpoch(); }

}  // namespace varda
