// The operator's PTT choice as written, and the serial line keying. A pseudo-terminal stands for the
// serial port; it has no modem lines (TIOCMBIS and TIOCMBIC fail there), so this program stands
// between the code and the system's ioctl(), notes every modem-line request and lets it succeed.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "audio/PttChoice.h"
#include "tests/support/CaseName.h"

namespace {

using Request = std::pair<unsigned long, int>;  // request, line bits
// Modem-line requests in the order they were made. The ioctl() below appends to it and the serial
// line test compares it whole, so an extra, missing or reordered request fails the test.
std::vector<Request> g_requests;

}  // namespace

// Stands outside the unnamed namespace because it needs external linkage: the dynamic linker then
// resolves calls to ioctl() to this program's definition ahead of the C library's.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    // TIOCMSET is noted too, although no test expects it: code that wrote all the lines at once,
    // instead of one bit, would show up in the log as a mismatch.
    if ((request == TIOCMBIS || request == TIOCMBIC || request == TIOCMSET) && argument) {
        g_requests.emplace_back(request, *static_cast<const int*>(argument));
        return 0;
    }
    using Ioctl = int (*)(int, unsigned long, ...);
    // RTLD_NEXT looks the name up in the objects after this one, which finds the system's
    // function; a plain call to ioctl() here would recurse without end. The lookup runs once, on
    // the first request passed on.
    static const auto next = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    return next(fd, request, argument);
}

namespace {

using varda::audio::PttChoice;
using Kind = varda::audio::PttChoice::Kind;
using Pin = varda::audio::SerialPttPin;

// The defaults are what parsing must yield for parts the text leaves out: "rts:/dev/ttyUSB0" is
// still expected to carry port 4532. Rows for refused texts stop at `valid`, as nothing else of
// them is compared.
struct ChoiceRow {
    std::string name;
    std::string text;
    bool valid;
    Kind kind = Kind::None;
    Pin pin = Pin::Rts;
    bool inverted = false;
    std::string device = {};
    int port = 4532;
};

class PttChoiceTest : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(PttChoiceTest, Parses) {
    const ChoiceRow& row = GetParam();
    const auto choice = PttChoice::parse(row.text);
    ASSERT_EQ(choice.has_value(), row.valid) << row.text;
    // A refused text has met its expectation by now, and there is no value to dereference.
    if (!choice) return;
    EXPECT_EQ(choice->kind, row.kind);
    EXPECT_EQ(choice->pin, row.pin);
    EXPECT_EQ(choice->inverted, row.inverted);
    EXPECT_EQ(choice->device, row.device);
    EXPECT_EQ(choice->port, row.port);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PttChoiceTest,
    ::testing::Values(
        ChoiceRow{"vox", "none", true, Kind::None},
        ChoiceRow{"rts", "rts:/dev/ttyUSB0", true, Kind::Serial, Pin::Rts, false, "/dev/ttyUSB0"},
        ChoiceRow{"dtrInverted", "dtr:/dev/ttyS0,inverted", true, Kind::Serial, Pin::Dtr, true, "/dev/ttyS0"},
        ChoiceRow{"rigctldDefault", "rigctld", true, Kind::Rigctld, Pin::Rts, false, "localhost"},
        ChoiceRow{"rigctldHostPort", "rigctld:10.0.0.5:4533", true, Kind::Rigctld, Pin::Rts, false, "10.0.0.5", 4533},
        ChoiceRow{"rigctldHost", "rigctld:shack", true, Kind::Rigctld, Pin::Rts, false, "shack"},
        ChoiceRow{"serialWithoutDevice", "rts:", false},
        ChoiceRow{"onlyInverted", "dtr:,inverted", false},
        ChoiceRow{"portNotNumber", "rigctld:host:abc", false},
        ChoiceRow{"portZero", "rigctld:host:0", false},
        ChoiceRow{"unknownKind", "cat:/dev/ttyUSB0", false},
        ChoiceRow{"empty", "", false}),
    varda::test::CaseName{});

struct LineRow {
    std::string name;
    // A prefix such as "dtr:". The test appends the pseudo-terminal's path and, for inverted rows,
    // ",inverted".
    std::string choice;  // %s: the pseudo-terminal
    int bit;
    bool inverted;
};

class SerialPttTest : public ::testing::TestWithParam<LineRow> {
protected:
    void SetUp() override {
        // O_NOCTTY keeps the terminal from becoming this process's controlling one. The other end
        // can be opened only after grantpt() and unlockpt().
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_TRUE(m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0);
        m_device = ptsname(m_master);
    }
    void TearDown() override { close(m_master); }

    int m_master = -1;
    std::string m_device;
};

// The line's first request puts it into the unkeyed state; keying and unkeying set exactly the chosen
// line, the right way round; closing leaves it unkeyed.
TEST_P(SerialPttTest, OpensUnkeyedAndKeysTheChosenLine) {
    const LineRow& row = GetParam();
    const auto choice = PttChoice::parse(row.choice + m_device + (row.inverted ? ",inverted" : ""));
    ASSERT_TRUE(choice);
    const unsigned long raise = TIOCMBIS;
    const unsigned long lower = TIOCMBIC;
    // TIOCMBIS raises the given bits and TIOCMBIC lowers them, leaving the other lines alone. With
    // an inverted line keyed means low, so the two swap: the open must then raise the line.
    const unsigned long keyRequest = row.inverted ? lower : raise;
    const unsigned long unkeyRequest = row.inverted ? raise : lower;

    // The log is shared by all rows, so it is emptied before the open, whose own request is the
    // first one expected.
    g_requests.clear();
    std::string error;
    auto line = choice->open(error);
    ASSERT_TRUE(line) << error;
    ASSERT_EQ(g_requests, (std::vector<Request>{{unkeyRequest, row.bit}})) << "the open must leave it unkeyed";
    ASSERT_TRUE(line->set(true, error)) << error;
    ASSERT_TRUE(line->set(false, error)) << error;
    // Left keyed on purpose, so that the fifth request can come only from the destruction of the
    // line.
    line->set(true, error);
    line.reset();
    EXPECT_EQ(g_requests, (std::vector<Request>{{unkeyRequest, row.bit},
                                                {keyRequest, row.bit},
                                                {unkeyRequest, row.bit},
                                                {keyRequest, row.bit},
                                                {unkeyRequest, row.bit}}));
}

INSTANTIATE_TEST_SUITE_P(Lines, SerialPttTest,
                         ::testing::Values(LineRow{"rts", "rts:", TIOCM_RTS, false},
                                           LineRow{"dtr", "dtr:", TIOCM_DTR, false},
                                           LineRow{"rtsInverted", "rts:", TIOCM_RTS, true},
                                           LineRow{"dtrInverted", "dtr:", TIOCM_DTR, true}),
                         varda::test::CaseName{});

TEST(SerialPttErrors, AMissingDeviceIsNamed) {
    std::string error;
    // Parsing looks at the text alone and accepts this path; it is the open that fails, returning
    // null with the path in the error.
    EXPECT_FALSE(PttChoice::parse("rts:/dev/no-such-port")->open(error));
    EXPECT_NE(error.find("/dev/no-such-port"), std::string::npos) << error;
}

}  // namespace
