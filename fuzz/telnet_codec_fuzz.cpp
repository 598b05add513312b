// Feeds arbitrary bytes from a serial server to the Telnet codec of the rfc2217:// port, cut into reads
// at arbitrary points, and checks that line bytes survive the trip: any bytes, escaped as the terminal
// sends them and read back by a second codec, come out as they went in.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "link/TelnetCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using varda::TelnetCodec;
    if (size == 0) return 0;
    // The first byte chooses how the rest is cut into reads (1..64 bytes each).
    const std::size_t chunk = 1 + data[0] % 64;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);

    TelnetCodec codec;
    codec.greeting();
    TelnetCodec::Bytes lineBytes, answer;
    for (std::size_t pos = 0; pos < rest.size(); pos += chunk) {
        codec.receive(rest.subspan(pos, std::min(chunk, rest.size() - pos)), lineBytes, answer);
    }
    if (lineBytes.size() > rest.size()) std::abort();

    TelnetCodec::Bytes escaped;
    for (const std::uint8_t b : rest) TelnetCodec::escape(b, escaped);
    TelnetCodec reader;
    TelnetCodec::Bytes back, none;
    const std::span<const std::uint8_t> wire(escaped);
    for (std::size_t pos = 0; pos < wire.size(); pos += chunk) {
        reader.receive(wire.subspan(pos, std::min(chunk, wire.size() - pos)), back, none);
    }
    if (!std::equal(back.begin(), back.end(), rest.begin(), rest.end()) || !none.empty()) std::abort();
    return 0;
}
