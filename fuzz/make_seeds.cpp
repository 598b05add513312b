// Writes the binary seed inputs of two fuzz targets, built from the line protocol's own tables so they
// follow it when it changes: `make_seeds DIR` fills DIR/stream_decoder and DIR/reply_parser. The text
// seeds (settings and coefficient files) are kept as files in fuzz/seeds.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ground/LineNames.h"
#include "link/CoefficientFile.h"

namespace {

using namespace varda;
using Bytes = std::vector<std::uint8_t>;

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

void write(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// ---- the board's stream, behind the stream target's header ------------------------------------------

// Header: receive events of `chunk` bytes (1..16, or a multiple of 64 up to 2048), the view and
// averaging, the trace offset, and the click-to-tune marker when the operator drags it.
Bytes streamHeader(int chunk, bool narrow, bool average, std::uint32_t offset, std::optional<std::int16_t> marker = {}) {
    const int n = chunk <= 16 ? chunk - 1 : chunk / 64 + 15;
    const auto flags = static_cast<std::uint8_t>(n | (narrow ? 64 : 0) | (average ? 128 : 0));
    const auto x = static_cast<std::uint16_t>(marker.value_or(0));
    return {flags,
            static_cast<std::uint8_t>(offset >> 24),
            static_cast<std::uint8_t>(offset >> 16),
            static_cast<std::uint8_t>(offset >> 8),
            static_cast<std::uint8_t>(offset),
            static_cast<std::uint8_t>(marker ? 1 : 0),
            static_cast<std::uint8_t>(x >> 8),
            static_cast<std::uint8_t>(x)};
}

Bytes spectrumFrame(int peakBin) {
    Bytes frame{kEscape, kSpectrumFrame};
    for (int bin = 0; bin < kSpectrumBins; ++bin) {
        const int distance = bin > peakBin ? bin - peakBin : peakBin - bin;
        frame.push_back(static_cast<std::uint8_t>(distance < 8 ? 60 - 5 * distance : 12 + bin % 5));
    }
    return frame;
}

// One of every frame type and some text.
Bytes everyFrame() {
    Bytes s;
    for (char c : std::string_view("CQ CQ de Q0ABC pse k\r\n")) s.push_back(static_cast<std::uint8_t>(c));
    append(s, {kEscape, kIdentFrame, kIdentification});
    append(s, {kEscape, kStatusFrame, 0x0F, 0xA0, 0x0B});  // 1000 Hz, level 3, DCD
    append(s, {kEscape, kTxPoll, kEscape, kCommandPoll});
    append(s, {kEscape, 0, kEscape, 6, kEscape, 128, kEscape, 255});  // phase samples
    append(s, spectrumFrame(0));
    append(s, {kEscape, kStatusFrame, 0x3F, 0xFF, 0xFF});  // the highest frequency, every flag
    return s;
}

void streamSeeds(const std::filesystem::path& dir) {
    Bytes wide = streamHeader(2048, false, false, 80);
    append(wide, everyFrame());
    write(dir / "every_frame_wide", wide);

    Bytes narrow = streamHeader(1, true, true, 80);
    append(narrow, everyFrame());
    append(narrow, spectrumFrame(300));
    write(dir / "every_frame_narrow_averaged_bytewise", narrow);

    Bytes seven = streamHeader(13, false, false, 80);
    for (int i = 0; i < 7; ++i) {
        append(seven, {kEscape, kStatusFrame, 0x0F, static_cast<std::uint8_t>(0xA0 + i), 0x08});
        append(seven, spectrumFrame(60 * i));
    }
    write(dir / "seven_spectra", seven);

    Bytes offset = streamHeader(64, false, false, 0x7FFFFFFE);
    append(offset, spectrumFrame(100));
    write(dir / "largest_offset", offset);

    Bytes dragged = streamHeader(2048, true, false, 80, std::int16_t{200});
    append(dragged, spectrumFrame(256));
    write(dir / "marker_dragged", dragged);
}

// ---- the terminal's replies, as the reply-parser target's script ------------------------------------

constexpr std::uint8_t kMs = 0x00;                   // time passes: | ms, then a tick
constexpr std::uint8_t kPollCommand = 0x40 | (2 << 1);  // leaving the line 2 ms from now
constexpr std::uint8_t kPollTransmit = 0x41 | (2 << 1);

// The bytes of a reply, at most 64 per script step.
Bytes arrive(const Bytes& reply) {
    Bytes script;
    for (std::size_t pos = 0; pos < reply.size(); pos += 64) {
        const std::size_t n = std::min<std::size_t>(64, reply.size() - pos);
        script.push_back(static_cast<std::uint8_t>(0x80 | (n - 1)));
        script.insert(script.end(), reply.begin() + static_cast<std::ptrdiff_t>(pos),
                      reply.begin() + static_cast<std::ptrdiff_t>(pos + n));
    }
    return script;
}

Bytes payloadOf(const CommandInfo& info) {
    switch (info.payload) {
    case Payload::None: return {};
    case Payload::Level: return {100};
    case Payload::Frequency: return {0x03, 0xE8};
    case Payload::Callsign: return {'Q', '0', 'A', 'B', 'C', ' ', kCallsignEnd};
    case Payload::Coefficients: {
        Bytes values;
        for (int i = 0; i < 65; ++i) {
            for (std::uint8_t b : coefficientBytes(0.01F * static_cast<float>(i - 32))) values.push_back(b);
        }
        return values;
    }
    }
    return {};
}

void replySeeds(const std::filesystem::path& dir) {
    for (const CommandInfo& info : kCommandTable) {
        Bytes reply{kEscape, info.code};
        append(reply, payloadOf(info));
        Bytes script{kPollCommand};
        append(script, arrive(reply));
        append(script, {kMs | 30, kMs | 30, kMs | 50, kMs | 50, kPollTransmit});
        append(script, arrive({kEscape, info.code}));  // a code at a transmit poll carries no payload
        append(script, {kMs | 50});
        write(dir / std::string(info.name), script);
    }
    // Text at transmit polls, one late; a callsign whose filler is itself 255; silence.
    Bytes text{kPollTransmit};
    append(text, arrive({'c'}));
    append(text, {kMs | 10, kPollTransmit, kMs | 50, kMs | 50});
    append(text, arrive({'q'}));
    write(dir / "text", text);
    Bytes filler{kPollCommand};
    append(filler, arrive({kEscape, cmdCallsign, 'Q', '1', 'X', kCallsignEnd, kCallsignEnd}));
    append(filler, {kMs | 50});
    write(dir / "callsign_filler_255", filler);
    write(dir / "silence", {kPollCommand, kMs | 63, kPollTransmit, kMs | 63});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    for (const char* target : {"stream_decoder", "reply_parser"}) std::filesystem::create_directories(dir / target);
    streamSeeds(dir / "stream_decoder");
    replySeeds(dir / "reply_parser");
    return 0;
}
