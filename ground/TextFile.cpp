/*
 * Cuts the bytes at the first Ctrl-Z once, on construction, so the readers need only test for the
 * end of the vector. They all move one shared position forward, and none goes back.
 */
#include "ground/TextFile.h"

#include <algorithm>

namespace varda {

namespace {
constexpr std::uint8_t kCtrlZ = 26;
}

TextFile::TextFile(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {
    // Everything from the first Ctrl-Z on is beyond the end of the file.
    m_bytes.erase(std::find(m_bytes.begin(), m_bytes.end(), kCtrlZ), m_bytes.end());
}

void TextFile::skipLineEnd() {
    if (eof()) return;
    if (peek() == 13) {
        ++m_pos;
        // The second eof() test is for a CR that is the last byte, where peek() would read past
        // the vector. LF CR counts as two line ends.
        if (!eof() && peek() == 10) ++m_pos;
    } else if (peek() == 10) {
        ++m_pos;
    }
}

void TextFile::skipLine() {
    while (!eof() && !atLineEnd()) ++m_pos;
    skipLineEnd();
}

std::string TextFile::readRestOfLine() {
    std::string line;
    while (!eof() && !atLineEnd()) line.push_back(static_cast<char>(get()));
    skipLineEnd();
    return line;
}

std::string TextFile::readToken(std::size_t maxLength) {
    std::string token;
    while (token.size() < maxLength && !eof() && peek() > 32) token.push_back(static_cast<char>(get()));
    return token;
}

bool TextFile::skipBlanks() {
    while (!eof() && peek() <= 32) ++m_pos;
    return !eof();
}

}  // namespace varda
