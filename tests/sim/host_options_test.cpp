// The board programs' command-line reader: values reach their options in any order, and every way a
// command line can be wrong stops the reading with the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/OptionReader.h"

namespace {

using varda::host::OptionReader;

struct Parsed {
    bool quiet = false;
    std::string pty;
    double level = -10.0;
    int rate = 48000;
    std::string ptt = "none";
};

// A reader like a board program's: a flag, a text, a number into a double, a number scaled into an
// int, and a value checked by the program.
bool readInto(std::vector<std::string> args, Parsed& p, std::string& error) {
    OptionReader r;
    r.flag("--quiet", p.quiet);
    r.text("--pty", p.pty);
    r.number("--tx-level", -60, 0, p.level);
    r.number("--rate", 8000, 192000, [&p](double x) { p.rate = static_cast<int>(x); });
    r.value("--ptt", [&p](const std::string& v) {
        p.ptt = v;
        return v == "none" || std::stoi(v) >= 0;  // a throw refuses like a false
    });
    args.insert(args.begin(), "program");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    const bool ok = r.read(static_cast<int>(argv.size()), argv.data());
    error = r.error();
    return ok;
}

TEST(OptionReader, HandsEachValueToItsOptionInAnyOrder) {
    Parsed p;
    std::string error;
    ASSERT_TRUE(readInto({"--rate", "44100", "--quiet", "--pty", "/tmp/tty", "--tx-level", "-12.5", "--ptt", "3"}, p, error))
        << error;
    EXPECT_TRUE(p.quiet);
    EXPECT_EQ(p.pty, "/tmp/tty");
    EXPECT_DOUBLE_EQ(p.level, -12.5);
    EXPECT_EQ(p.rate, 44100);
    EXPECT_EQ(p.ptt, "3");

    Parsed untouched;
    ASSERT_TRUE(readInto({}, untouched, error));
    EXPECT_FALSE(untouched.quiet);
    EXPECT_EQ(untouched.rate, 48000);
    // The range's ends are in it.
    ASSERT_TRUE(readInto({"--tx-level", "-60", "--rate", "192000"}, p, error)) << error;
    EXPECT_EQ(p.rate, 192000);
}

struct Wrong {
    const char* name;
    std::vector<std::string> args;
    const char* error;
};

class OptionReaderRefuses : public testing::TestWithParam<Wrong> {};

TEST_P(OptionReaderRefuses, TheCommandLine) {
    Parsed p;
    std::string error;
    EXPECT_FALSE(readInto(GetParam().args, p, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionReaderRefuses,
    testing::Values(Wrong{"Unknown", {"--quiet", "--loud"}, "unknown option --loud"},
                    Wrong{"NotAnOption", {"tty"}, "unknown option tty"},
                    Wrong{"ValueMissingAtTheEnd", {"--quiet", "--pty"}, "--pty needs a value"},
                    Wrong{"FlagGivenAValue", {"--quiet", "yes"}, "unknown option yes"},
                    Wrong{"NumberWithTrailingText", {"--rate", "48000Hz"}, "cannot use 48000Hz for --rate"},
                    Wrong{"NotANumber", {"--tx-level", "loud"}, "cannot use loud for --tx-level"},
                    Wrong{"EmptyNumber", {"--tx-level", ""}, "cannot use  for --tx-level"},
                    Wrong{"NotANumberAtAll", {"--tx-level", "nan"}, "cannot use nan for --tx-level"},
                    Wrong{"BelowTheRange", {"--tx-level", "-60.5"}, "cannot use -60.5 for --tx-level"},
                    Wrong{"AboveTheRange", {"--rate", "192001"}, "cannot use 192001 for --rate"},
                    Wrong{"RefusedByTheProgram", {"--ptt", "-1"}, "cannot use -1 for --ptt"},
                    Wrong{"ThrowInTheProgramsReader", {"--ptt", "rts"}, "cannot use rts for --ptt"}),
    [](const testing::TestParamInfo<Wrong>& row) { return std::string(row.param.name); });

}  // namespace

// A program's whole command line: asked for the usage it ends with 0; a wrong one, or one the program
// finds incomplete, ends it with 2 and the reason and the usage on standard error.
TEST(OptionReaderDeathTest, EndsTheProgramAsItsCommandLineSays) {
    const auto run = [](std::vector<const char*> argv, bool complete) {
        std::string pty;
        OptionReader r;
        r.text("--pty", pty);
        argv.insert(argv.begin(), "program");
        r.readOrExit(static_cast<int>(argv.size()), argv.data(), "program", "usage: program --pty PATH\n",
                     [complete] { return complete; });
        std::exit(7);  // read whole and complete: the program goes on
    };
    EXPECT_EXIT(run({"--pty", "x"}, true), testing::ExitedWithCode(7), "");
    EXPECT_EXIT(run({"--pty", "x", "--help"}, true), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(run({"-h", "--loud"}, true), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(run({"--loud"}, true), testing::ExitedWithCode(2), "program: unknown option --loud\nusage: program");
    EXPECT_EXIT(run({}, false), testing::ExitedWithCode(2), "^usage: program --pty PATH");
}
