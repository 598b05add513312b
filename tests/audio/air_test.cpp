// The sound card and rigctld on real parts: a PulseAudio server and rigctld with the dummy rig, both
// started by on_test_air.sh around this program (null sinks "rx" and "tx" at 48 kHz mono).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <random>
#include <thread>

#include "audio/PulseDevice.h"
#include "audio/RigctldPtt.h"
#include "audio/SoundCardPort.h"
#include "tests/support/CaseName.h"

namespace {

using varda::audio::PulseDevice;
using varda::audio::SoundDeviceOptions;

std::string shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

void sleepMicros(long long micros) { std::this_thread::sleep_for(std::chrono::microseconds(std::max(micros, 1000LL))); }

std::unique_ptr<PulseDevice> openLoop(const std::string& sink) {
    SoundDeviceOptions options;
    options.source = sink + ".monitor";
    options.sink = sink;
    std::string error;
    auto device = PulseDevice::open(options, error);
    EXPECT_TRUE(device) << error;
    if (device) device->start();
    return device;
}

TEST(SoundServer, ListsSinksAndSourcesWithDescriptions) {
    std::string error;
    const auto devices = PulseDevice::listDevices(error);
    ASSERT_TRUE(devices) << error;
    bool sinkFound = false;
    bool monitorFound = false;
    for (const auto& d : *devices) {
        if (d.name == "rx" && !d.capture) sinkFound = d.description == "Receive-audio";
        if (d.name == "rx.monitor" && d.capture) monitorFound = !d.description.empty();
    }
    EXPECT_TRUE(sinkFound && monitorFound);
}

// What goes into the transmit sink comes out of its monitor unchanged: the streams are opened at the
// device's own rate and format, so the server converts nothing.
TEST(SoundServer, LoopbackThroughANullSinkIsBitExact) {
    auto device = openLoop("tx");
    ASSERT_TRUE(device);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-30000, 30000);
    std::vector<float> sent(48000);
    for (float& x : sent) x = static_cast<float>(sample(random) | 1) / 32768.0F;  // odd: never silence
    // Played at the pace the capture side records, as the board does.
    std::vector<float> heard;
    std::size_t played = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < deadline && heard.size() < 2 * 48000) {
        sleepMicros(10'000);
        const std::size_t got = device->read(device->readable(), heard);
        const std::size_t n = std::min(got, sent.size() - played);
        device->write(std::span<const float>(sent).subspan(played, n));
        device->write(std::vector<float>(got - n, 0.0F));  // silence after it, so the buffer never runs dry
        played += n;
    }
    const auto start = std::find(heard.begin(), heard.end(), sent.front());
    ASSERT_NE(start, heard.end()) << "the played samples never came back";
    ASSERT_GE(heard.end() - start, static_cast<std::ptrdiff_t>(sent.size()));
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), start));
    EXPECT_EQ(device->counters().underruns, 0U);
}

struct MissingRow {
    std::string name;
    std::string source;
    std::string sink;
    std::string named;  // what the error must name
};

class MissingDevice : public ::testing::TestWithParam<MissingRow> {};

TEST_P(MissingDevice, IsRefusedByName) {
    SoundDeviceOptions options;
    options.source = GetParam().source;
    options.sink = GetParam().sink;
    std::string error;
    EXPECT_FALSE(PulseDevice::open(options, error));
    EXPECT_NE(error.find(GetParam().named), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Names, MissingDevice,
                         ::testing::Values(MissingRow{"source", "no-such-source", "tx", "no-such-source"},
                                           MissingRow{"sink", "rx.monitor", "no-such-sink", "no-such-sink"}),
                         varda::test::CaseName{});

// A device that goes away fails the streams (they never move to another device).
TEST(SoundServer, ALostDeviceFailsTheStreams) {
    const std::string module = shell("pactl load-module module-null-sink sink_name=spare rate=48000 channels=1");
    ASSERT_FALSE(module.empty());
    auto device = openLoop("spare");
    ASSERT_TRUE(device);
    std::vector<float> tone(4800, 0.1F);
    device->write(tone);
    ASSERT_FALSE(device->failed());
    shell("pactl unload-module " + module);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!device->failed() && std::chrono::steady_clock::now() < deadline) sleepMicros(5000);
    EXPECT_TRUE(device->failed());
    EXPECT_NE(device->error().find("gone"), std::string::npos) << device->error();
}

// A tone at the modem rate through the sound card and back: its frequency carries the clock
// corrections, its level the transmit level.
struct ToneRow {
    std::string name;
    double txPpm;
    double rxPpm;
    double txLevelDb;
    bool muted;
    double expectedHz;
    double expectedDbfs;  // -inf: nothing heard
    bool clipped;
};

class SoundCardTone : public ::testing::TestWithParam<ToneRow> {};

TEST_P(SoundCardTone, ComesBackAtItsFrequencyAndLevel) {
    const ToneRow& row = GetParam();
    varda::audio::SoundCardOptions options;
    options.txPpm = row.txPpm;
    options.rxPpm = row.rxPpm;
    options.txLevelDb = row.txLevelDb;
    varda::audio::SoundCardPort port(openLoop("tx"), options);
    port.setTransmitMuted(row.muted);
    constexpr double kTone = 1000.0;
    constexpr int kBlocks = 300;  // 3 s
    std::vector<float> tx(80), rx(80), heard;
    for (int block = 0; block < kBlocks; ++block) {
        long long wait = 0;
        while ((wait = port.microsUntilReady()) > 0) sleepMicros(wait);
        ASSERT_EQ(wait, 0) << port.error();
        for (std::size_t i = 0; i < tx.size(); ++i)
            tx[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * kTone * static_cast<double>(block * 80 + static_cast<int>(i)) / 8000.0));
        port.exchange(tx, rx);
        heard.insert(heard.end(), rx.begin(), rx.end());
    }
    const auto level = port.takeReceiveLevel();
    EXPECT_EQ(level.clipped > 0, row.clipped) << level.clipped;
    // Skipping the first second passes the buffer and the filters. Each 10 ms block mixed down by the
    // nominal tone averages the double-frequency product away (80 samples are 10 whole periods of it).
    std::vector<std::complex<double>> phasors;
    for (std::size_t start = 8000; start + 80 <= heard.size(); start += 80) {
        std::complex<double> sum;
        for (std::size_t i = start; i < start + 80; ++i)
            sum += static_cast<double>(heard[i]) * std::polar(1.0, -2.0 * std::numbers::pi * kTone * static_cast<double>(i) / 8000.0);
        phasors.push_back(sum * (2.0 / 80.0));
    }
    // Medians of the blocks' amplitudes and phase steps: a block the loaded machine let run dry moves
    // a mean, not a median.
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> amplitudes, steps;
    for (std::size_t i = 0; i < phasors.size(); ++i) {
        amplitudes.push_back(std::abs(phasors[i]));
        if (i > 0) steps.push_back(std::arg(phasors[i] * std::conj(phasors[i - 1])));
    }
    const double amplitude = median(amplitudes);
    if (std::isinf(row.expectedDbfs)) {
        EXPECT_LT(amplitude, 1e-4);
        return;
    }
    EXPECT_NEAR(20.0 * std::log10(amplitude), row.expectedDbfs, 0.3);
    const double offsetHz = median(steps) / (2.0 * std::numbers::pi) / 0.01;
    // 0.05 Hz: a twentieth of the 1 Hz a 1000 ppm error makes of this tone.
    EXPECT_NEAR(kTone + offsetHz, row.expectedHz, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, SoundCardTone,
    ::testing::Values(ToneRow{"matched", 0, 0, -10, false, 1000.0, -10.0, false},
                      ToneRow{"playbackFast", 2000, 0, -10, false, 1000.0 / 1.002, -10.0, false},
                      ToneRow{"captureFast", 0, 2000, -10, false, 1000.0 * 1.002, -10.0, false},
                      ToneRow{"bothCorrected", 2000, 2000, -6, false, 1000.0, -6.0, false},
                      ToneRow{"fullScaleClips", 0, 0, 0, false, 1000.0, 0.0, true},
                      ToneRow{"muted", 0, 0, -10, true, 0, -INFINITY, false}),
    varda::test::CaseName{});

// rigctld with the dummy rig; a second client reads the PTT state as the radio has it.
std::pair<std::string, int> rigctldAddress() {
    const char* text = std::getenv("VARDA_TEST_RIGCTLD");
    if (!text) return {"", 0};
    const std::string s = text;
    return {s.substr(0, s.find(':')), std::atoi(s.c_str() + s.find(':') + 1)};
}

bool radioKeyed(const std::pair<std::string, int>& address) {
    const std::string reply =
        shell("python3 -c \"import socket; s=socket.create_connection(('" + address.first + "'," +
              std::to_string(address.second) + ")); s.sendall(b't\\n'); print(s.recv(100).decode())\"");
    return reply.rfind('1', 0) == 0;
}

void setRadio(const std::pair<std::string, int>& address, bool keyed) {
    shell("python3 -c \"import socket; s=socket.create_connection(('" + address.first + "'," +
          std::to_string(address.second) + ")); s.sendall(b'T " + (keyed ? "1" : "0") + "\\n'); s.recv(100)\"");
}

TEST(Rigctld, KeysTheRadioAndPutsItBackWhenSomeoneElseChangedIt) {
    const auto address = rigctldAddress();
    ASSERT_FALSE(address.first.empty()) << "run under on_test_air.sh";
    std::string error;
    auto ptt = varda::audio::RigctldPtt::open(address.first, address.second, error);
    ASSERT_TRUE(ptt) << error;
    EXPECT_FALSE(radioKeyed(address));
    ASSERT_TRUE(ptt->set(true, error)) << error;
    EXPECT_TRUE(radioKeyed(address));
    EXPECT_TRUE(ptt->check(true, error)) << error;
    setRadio(address, false);
    EXPECT_FALSE(ptt->check(true, error));
    EXPECT_TRUE(radioKeyed(address)) << "the check keys it again";
    ptt.reset();
    EXPECT_FALSE(radioKeyed(address)) << "closing unkeys";
}

TEST(Rigctld, AKilledDaemonIsReportedAndAFreshOneIsReconnected) {
    const int port = rigctldAddress().second + 1;
    const auto start = [port] {
        const pid_t pid = fork();
        if (pid == 0) {
            execlp("rigctld", "rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", std::to_string(port).c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && shell("python3 -c \"import socket; socket.create_connection(('127.0.0.1'," +
                                         std::to_string(port) + "))\" 2>&1").find("Error") != std::string::npos; ++i)
            sleepMicros(50'000);
        return pid;
    };
    pid_t daemon = start();
    std::string error;
    auto ptt = varda::audio::RigctldPtt::open("127.0.0.1", port, error);
    ASSERT_TRUE(ptt) << error;
    ASSERT_TRUE(ptt->set(true, error)) << error;
    kill(daemon, SIGKILL);
    waitpid(daemon, nullptr, 0);
    EXPECT_FALSE(ptt->check(true, error));
    EXPECT_NE(error.find("rigctld"), std::string::npos) << error;
    daemon = start();
    error.clear();
    EXPECT_TRUE(ptt->set(false, error)) << error;
    EXPECT_FALSE(radioKeyed({"127.0.0.1", port}));
    ptt.reset();
    kill(daemon, SIGTERM);
    waitpid(daemon, nullptr, 0);
}

}  // namespace
