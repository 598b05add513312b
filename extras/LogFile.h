#pragma once
// The logbook's file, `log.adi` in the station folder, and the log in memory read from it.
//
// A new contact goes to the end of the file in one write of the whole record (the file's header with
// it when the file is new), then to the disk; when the write fails or is cut short (a full disk) the
// file is cut back to its length before, so it never holds half a record, and the contact is not in
// the log. A deletion writes the whole log to a new file that replaces the old one only once complete.
#include <QString>

#include <vector>

#include "logbook/Logbook.h"

namespace varda {

class LogFile {
public:
    explicit LogFile(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }
    const Logbook& log() const { return m_log; }
    const QString& error() const { return m_error; }
    // Records the file held that were not understood at the last load.
    std::size_t rejected() const { return m_rejected; }

    // Reads the file; a missing file is an empty log.
    bool load();
    bool append(const Qso& qso);
    // Merges the contacts of another ADIF file; what was added and skipped is in the result.
    struct Import {
        std::size_t added = 0;
        std::size_t duplicates = 0;
        std::size_t rejected = 0;
    };
    bool import(const QString& path, Import& result);
    bool remove(std::size_t index);

private:
    bool appendText(const std::string& text);

    QString m_path;
    Logbook m_log;
    QString m_error;
    std::size_t m_rejected = 0;
};

// The program's version as the log's header and the loggers' heartbeat name it.
QString programVersion();

}  // namespace varda
