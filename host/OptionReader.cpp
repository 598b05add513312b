/*
 * Brings every kind of option to one form, a name and an accept function, so that read() needs a
 * single loop. The text and number forms wrap their target in a lambda and pass it to value().
 * Targets are held by reference and written while read() runs, so they must still exist then, and
 * those set before a refusal keep their new values.
 */
#include "host/OptionReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace varda::host {

bool readNumber(const std::string& text, double low, double high, double& out) {
    try {
        std::size_t used = 0;
        // For "12x" used is 2 but the size is 3, so the text is refused. stod throws when it finds
        // no number or one too large for a double; the catch makes that a plain false, with out
        // unchanged.
        const double x = std::stod(text, &used);
        // The comparisons are false for NaN as well, which is refused with the rest.
        if (used != text.size() || !(x >= low && x <= high)) return false;
        out = x;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void OptionReader::flag(std::string_view name, bool& seen) {
    // The value of the assignment, true, is also the acceptance, so a flag is never refused.
    m_options.push_back({std::string(name), false, [&seen](const std::string&) { return seen = true; }});
}

void OptionReader::value(std::string_view name, Accept accept) {
    m_options.push_back({std::string(name), true, std::move(accept)});
}

void OptionReader::text(std::string_view name, std::string& target) {
    value(name, [&target](const std::string& v) {
        target = v;
        return true;
    });
}

void OptionReader::number(std::string_view name, double low, double high, double& target) {
    number(name, low, high, [&target](double x) { target = x; });
}

void OptionReader::number(std::string_view name, double low, double high, std::function<void(double)> set) {
    value(name, [low, high, set = std::move(set)](const std::string& v) {
        double x = 0.0;
        if (!readNumber(v, low, high, x)) return false;
        set(x);
        return true;
    });
}

bool OptionReader::read(int argc, const char* const* argv) {
    m_error.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto option = std::find_if(m_options.begin(), m_options.end(), [&](const Option& o) { return o.name == arg; });
        if (option == m_options.end()) {
            m_error = "unknown option " + std::string(arg);
            return false;
        }
        std::string v;
        if (option->takesValue) {
            if (i + 1 >= argc) {
                m_error = option->name + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, so -5 can be a value.
            v = argv[++i];
        }
        bool accepted = false;
        try {
            accepted = option->accept(v);
        } catch (const std::exception&) {
            accepted = false;
        }
        if (!accepted) {
            m_error = "cannot use " + v + " for " + option->name;
            return false;
        }
    }
    return true;
}

void OptionReader::readOrExit(int argc, const char* const* argv, std::string_view program, std::string_view usage,
                              const std::function<bool()>& complete) {
    bool help = false;
    flag("--help", help);
    flag("-h", help);
    const bool read = this->read(argc, argv);
    // Tested before the result of reading: --help followed by an unknown option still exits with
    // 0, while an unknown option before it stops the reading first and exits with 2.
    if (help) {
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        std::exit(0);
    }
    if (read && complete()) return;
    if (!read) std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(), m_error.c_str());
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    std::exit(2);
}

}  // namespace varda::host
