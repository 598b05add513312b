#pragma once
// The received-text log's files: plain text in UTF-8, one file per UTC day in a folder, by default the
// operator's station folder, the one the launcher starts the terminal in.
//
// Each line is appended to the file opened in append mode and written with one system call before
// appendLine returns, so once it has returned the line is the system's and survives a crash of the
// program; nothing waits in a buffer of ours. It is not synced to the disk: that would guard against a
// crash of the whole machine at the cost of a disk flush per line, and lines arrive a few per second.
#include <QFile>
#include <QString>

#include "ground/Clock.h"
#include "ground/LogSink.h"

namespace varda {

// $XDG_DATA_HOME/varda, or ~/.local/share/varda when XDG_DATA_HOME is not an absolute path.
QString stationFolder();

class LogFolder final : public LogSink {
public:
    explicit LogFolder(QString folder) : m_folder(std::move(folder)) {}

    const QString& folder() const { return m_folder; }
    bool appendLine(const std::string& name, std::string_view line) override;
    std::string error() const override { return m_error.toStdString(); }

private:
    bool open(const QString& name);

    QString m_folder;
    QFile m_file;
    QString m_error;
};

class SystemClock final : public Clock {
public:
    std::int64_t utcSeconds() const override;
};

}  // namespace varda
