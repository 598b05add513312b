#pragma once
// A plain reference for the fuzz targets of the text-file readers: the file is cut into lines first
// (after a Ctrl-Z nothing counts; CR LF, CR and LF each end one line, and the last line needs no line
// end), then read with a line and a column. The product's reader walks the bytes instead; the two
// must agree on every file.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varda::fuzz {

class TextLines {
public:
    explicit TextLines(std::string_view bytes) {
        bytes = bytes.substr(0, bytes.find('\x1a'));
        std::string line;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c != '\r' && c != '\n') {
                line.push_back(c);
                continue;
            }
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            m_lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) {
            m_lines.push_back(line);
            m_lastLineEnded = false;
        }
    }

    // Past the last line, or at the end of a last line that has no line end.
    bool atEnd() const {
        return m_line == m_lines.size() ||
               (!m_lastLineEnded && m_line + 1 == m_lines.size() && m_column == m_lines.back().size());
    }

    // Passes characters of code 32 or less, line ends among them; false when the file ends first.
    bool skipBlanks() {
        while (!atEnd()) {
            const std::string& l = m_lines[m_line];
            while (m_column < l.size() && code(l[m_column]) <= 32) ++m_column;
            if (m_column < l.size()) return true;
            nextLine();
        }
        return false;
    }

    // The characters up to the next one of code 32 or less, at most maxLength of them.
    std::string token(std::size_t maxLength) {
        const std::string& l = m_lines[m_line];
        std::size_t end = m_column;
        while (end < l.size() && end - m_column < maxLength && code(l[end]) > 32) ++end;
        std::string t = l.substr(m_column, end - m_column);
        m_column = end;
        return t;
    }

    // The rest of the current line; the reading goes on at the next one.
    std::string restOfLine() {
        if (atEnd()) return {};
        std::string rest = m_lines[m_line].substr(m_column);
        nextLine();
        return rest;
    }

private:
    static unsigned code(char c) { return static_cast<unsigned char>(c); }

    void nextLine() {
        ++m_line;
        m_column = 0;
    }

    std::vector<std::string> m_lines;
    bool m_lastLineEnded = true;
    std::size_t m_line = 0;
    std::size_t m_column = 0;
};

}  // namespace varda::fuzz
