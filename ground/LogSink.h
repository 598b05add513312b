#pragma once
// Where the received-text log goes: text files in one folder, each line appended as it is complete.
#include <string>
#include <string_view>

namespace varda {

class LogSink {
public:
    virtual ~LogSink() = default;
    // Appends `line` (Windows-1252 bytes, no line end) and a line end to the file `name` in the log's
    // folder, creating both if missing, and hands them to the system before it returns: a crash of the
    // program afterwards loses nothing of it. False when the folder or file cannot be made, opened or
    // written (a full disk); error() then says why, for the operator.
    virtual bool appendLine(const std::string& name, std::string_view line) = 0;
    virtual std::string error() const = 0;
};

}  // namespace varda
