// Bytes from the board through the whole receive path of a running terminal: the decoder, the text
// window, the dial, the status bar, the poll replies and the spectrum drawing, onto images that check
// every coordinate. The input is a header and the stream:
//   byte 0      bits 0-5, n: receive events carry n + 1 bytes each when n < 16, else (n - 15) * 64
//               up to the 2048 of one read; bit 6: the narrow view; bit 7: averaging
//   bytes 1-4   the trace offset (any 32-bit value, as the settings file can give), high byte first
//   byte 5      bit 0: the operator is dragging the click-to-tune marker
//   bytes 6-7   the marker's column, a signed 16-bit value (a dragged pointer may leave the image)
//   the rest    the stream, with a 100 ms tick after every fourth receive event
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/Terminal.h"
#include "tests/support/TerminalRig.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace varda;
    constexpr std::size_t kHeader = 8;
    std::uint8_t header[kHeader] = {};  // a short input leaves the rest of the header zero
    for (std::size_t i = 0; i < kHeader && i < size; ++i) header[i] = data[i];
    test::CoordinateRig r(true);
    TerminalState& s = r.state();
    const std::size_t n = header[0] & 63;
    const std::size_t chunk = n < 16 ? n + 1 : std::min<std::size_t>((n - 15) * 64, 2048);
    s.wideSpectrum = (header[0] & 64) == 0;
    s.spectrumAverage = (header[0] & 128) != 0;
    s.specOffset = static_cast<std::int32_t>(std::uint32_t{header[1]} << 24 | std::uint32_t{header[2]} << 16 |
                                             std::uint32_t{header[3]} << 8 | header[4]);
    s.markerDrag = (header[5] & 1) != 0;
    s.markerX = static_cast<std::int16_t>(header[6] << 8 | header[7]);

    int events = 0;
    for (std::size_t pos = kHeader; pos < size; pos += chunk) {
        const std::size_t bytes = pos + chunk <= size ? chunk : size - pos;
        r.terminal.CommPortDriver1ReceiveData(data + pos, static_cast<int>(bytes));
        if (++events % 4 == 0) r.terminal.Timer1Timer();
    }

    // The decoder is somewhere in the grammar, and the spectrum banks still take turns.
    check(s.frameByteCount >= 0 && s.frameByteCount <= kSpectrumBins);
    check((s.spectrumWriteBank == 1 && s.spectrumOtherBank == 2) || (s.spectrumWriteBank == 2 && s.spectrumOtherBank == 1));
    return 0;
}
