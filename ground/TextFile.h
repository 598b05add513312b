#pragma once
// "The run time": the terminal was first written for a language run time whose text-file input the
// settings file and the coefficient files still follow, and whose two input/output error texts the
// operator sees in the error box. This file is the one place for both.
//
// TextFile is a cursor over a text file read whole, following the run time's text-file rules: a
// character 26 (Ctrl-Z) ends the file; CR, CR LF and a lone LF each end one line (files written on
// Linux read the same as files written with CR LF).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varda {

// The run time's texts for a file that cannot be opened and for a malformed number.
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kInvalidNumericInput = "Invalid numeric input";

class TextFile {
public:
    explicit TextFile(std::vector<std::uint8_t> bytes);

    bool eof() const { return m_pos >= m_bytes.size(); }
    // The next character without taking it; only valid when not at the end.
    std::uint8_t peek() const { return m_bytes[m_pos]; }
    std::uint8_t get() { return m_bytes[m_pos++]; }
    // True at a CR or LF.
    bool atLineEnd() const { return !eof() && (peek() == 13 || peek() == 10); }
    // Skips up to and including the end of the current line (CR LF counts as one line end).
    void skipLine();
    // Takes every character up to the line end, then skips the line end.
    std::string readRestOfLine();
    // Skips every character whose code is 32 or less; returns false when the end is reached.
    bool skipBlanks();
    // Takes the characters up to the next one of code 32 or less (left unread), at most maxLength:
    // the text of a number as the run time reads it.
    std::string readToken(std::size_t maxLength);

private:
    void skipLineEnd();

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

}  // namespace varda
