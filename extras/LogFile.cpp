#include "extras/LogFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "logbook/AdifReader.h"
#include "logbook/AdifWriter.h"

namespace varda {

QString programVersion() { return QStringLiteral(VARDA_VERSION); }

bool LogFile::load() {
    m_log.clear();
    m_rejected = 0;
    QFile file(m_path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
        return false;
    }
    const QByteArray text = file.readAll();
    AdifRead read = readAdif(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    m_rejected = read.rejected;
    for (Qso& qso : read.qsos) m_log.add(std::move(qso));
    return true;
}

bool LogFile::appendText(const std::string& records) {
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = QStringLiteral("cannot make the folder %1").arg(info.absolutePath());
        return false;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
        return false;
    }
    const qint64 before = file.size();
    std::string text = before == 0 ? adifHeader(programVersion().toStdString(), QDateTime::currentSecsSinceEpoch()) : std::string();
    text += records;
    const auto size = static_cast<qint64>(text.size());
    // Unbuffered: one write hands the whole text to the system, then it goes to the disk.
    const qint64 written = file.write(text.data(), size);
    if (written != size || ::fsync(file.handle()) != 0) {
        m_error = QStringLiteral("%1: %2").arg(m_path, written != size ? file.errorString() : QString::fromLocal8Bit(strerror(errno)));
        // A write cut short by a full disk leaves part of a record: take it back.
        if (written > 0) file.resize(before);
        return false;
    }
    return true;
}

bool LogFile::append(const Qso& qso) {
    if (!appendText(adifRecord(qso))) return false;
    m_log.add(qso);
    return true;
}

bool LogFile::import(const QString& path, Import& result) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray text = file.readAll();
    AdifRead read = readAdif(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    result.rejected = read.rejected;
    // Merge into a copy: the log in memory changes only once the file holds the new records.
    Logbook merged = m_log;
    MergeResult merge = merged.merge(std::move(read.qsos));
    result.duplicates = merge.duplicates;
    result.added = merge.added.size();
    std::string records;
    for (const Qso& qso : merge.added) records += adifRecord(qso);
    if (!records.empty() && !appendText(records)) return false;
    m_log = std::move(merged);
    return true;
}

bool LogFile::remove(std::size_t index) {
    if (index >= m_log.size()) return false;
    // Cut the record's own bytes out of the file as it stands, so that records and fields this
    // program does not understand (a hand edit, another program's additions) survive a deletion.
    QFile current(m_path);
    if (!current.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1: %2").arg(m_path, current.errorString());
        return false;
    }
    QByteArray text = current.readAll();
    current.close();
    const AdifRead read = readAdif(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    const Qso& wanted = m_log.qsos()[index];
    if (index >= read.qsos.size() || read.qsos[index].call != wanted.call || read.qsos[index].start != wanted.start) {
        m_error = QStringLiteral("%1 changed since it was read; open the logbook again").arg(m_path);
        return false;
    }
    const auto [first, last] = read.spans[index];
    text.remove(static_cast<qsizetype>(first), static_cast<qsizetype>(last - first));
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        m_error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
        return false;
    }
    m_log.remove(index);
    return true;
}

}  // namespace varda
