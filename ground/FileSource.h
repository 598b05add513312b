#pragma once
// The files the terminal reads by their bare names in its working directory: the settings file, the
// canned texts and the coefficient files. Injected so that tests can hand in contents or a missing file.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace varda {

class FileSource {
public:
    virtual ~FileSource() = default;
    // The file's first `limit` bytes (all of a shorter file), or nothing when it cannot be opened. A
    // canned text is read only as far as the transmit ring can take it, however large the file.
    virtual std::optional<std::vector<std::uint8_t>> readStart(const std::string& name, std::size_t limit) = 0;
    // The whole file as bytes, or nothing when it cannot be opened.
    std::optional<std::vector<std::uint8_t>> read(const std::string& name) {
        return readStart(name, std::numeric_limits<std::size_t>::max());
    }
};

// Reads from the process's current directory.
class WorkingDirectoryFiles final : public FileSource {
public:
    std::optional<std::vector<std::uint8_t>> readStart(const std::string& name, std::size_t limit) override;
};

}  // namespace varda
