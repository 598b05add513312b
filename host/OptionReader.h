#pragma once
// A board program's command line: each option is declared once with what it takes (nothing, a text,
// a number in a range, or a value that a function of the program's reads), and read() walks the
// arguments once, handing each value over as it comes. Reading stops at the first argument that is
// no declared option, an option whose value is missing, or a value that is refused; error() says
// which, for the line above the usage text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varda::host {

// `text` as a decimal number, whole (no trailing characters) and within [low, high].
bool readNumber(const std::string& text, double low, double high, double& out);

class OptionReader {
public:
    // A value's reader: false refuses it (a throw from the standard library's conversions too).
    using Accept = std::function<bool(const std::string& value)>;

    void flag(std::string_view name, bool& seen);
    void value(std::string_view name, Accept accept);
    void text(std::string_view name, std::string& target);
    void number(std::string_view name, double low, double high, double& target);
    // A number in its range handed to `set` (scaled, rounded or stored elsewhere by the program).
    void number(std::string_view name, double low, double high, std::function<void(double)> set);

    bool read(int argc, const char* const* argv);
    const std::string& error() const { return m_error; }

    // A program's whole command line, with --help and -h besides the options declared: the usage
    // asked for is printed to standard output and ends the program with 0; a wrong command line, or
    // one that `complete` finds short of something, prints the reason (if any) and the usage to
    // standard error and ends it with 2.
    void readOrExit(int argc, const char* const* argv, std::string_view program, std::string_view usage,
                    const std::function<bool()>& complete);

private:
    struct Option {
        std::string name;
        bool takesValue;
        Accept accept;  // for a flag: called with an empty value
    };
    std::vector<Option> m_options;
    std::string m_error;
};

}  // namespace varda::host
