#include "ground/FileSource.h"

#include <fstream>
#include <iterator>

namespace varda {

std::optional<std::vector<std::uint8_t>> WorkingDirectoryFiles::read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace varda
