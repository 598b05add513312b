#pragma once
// The files the terminal reads by their bare names in its working directory: the settings file, the
// canned texts and the coefficient files. Injected so that tests can hand in contents or a missing file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varda {

class FileSource {
public:
    virtual ~FileSource() = default;
    // The whole file as bytes, or nothing when it cannot be opened.
    virtual std::optional<std::vector<std::uint8_t>> read(const std::string& name) = 0;
};

// Reads from the process's current directory.
class WorkingDirectoryFiles final : public FileSource {
public:
    std::optional<std::vector<std::uint8_t>> read(const std::string& name) override;
};

}  // namespace varda
