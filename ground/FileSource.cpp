/*
 * Reads the start of a file in pieces of up to 4096 bytes, so a huge limit reserves no memory
 * ahead.
 */
#include "ground/FileSource.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace varda {

std::optional<std::vector<std::uint8_t>> WorkingDirectoryFiles::readStart(const std::string& name, std::size_t limit) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::array<char, 4096> piece{};
    while (bytes.size() < limit) {
        const std::size_t want = std::min(piece.size(), limit - bytes.size());
        in.read(piece.data(), static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(in.gcount());
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < want) break;
    }
    // Reaching the end early sets only the eof and fail bits, so a short file still returns its
    // bytes.
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace varda
