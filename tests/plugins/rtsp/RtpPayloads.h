#pragma once
// Builders of RTP payloads and datagrams for the receiver's tests, written from the payload
// layouts rather than from the receiver's code.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace rtptest {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
inline void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

// An RTP JPEG payload; restart is written for types 64 to 127, tables (with their length field
// tableLength) when given.
inline Bytes Mjpg(std::uint32_t offset, const Bytes& data, int type = 1, int q = 50, int width = 320,
                  int height = 240, std::uint16_t restart = 0, const Bytes* tables = nullptr,
                  unsigned tableLength = 128) {
    Bytes p;
    Put32(p, offset & 0xFFFFFF);
    p.push_back(static_cast<std::uint8_t>(type));
    p.push_back(static_cast<std::uint8_t>(q));
    p.push_back(static_cast<std::uint8_t>(width / 8));
    p.push_back(static_cast<std::uint8_t>(height / 8));
    if (type >= 64 && type <= 127) {
        Put16(p, restart);
        Put16(p, 0xFFFF); // first and last restart flags, count
    }
    if (tables) {
        p.push_back(0);
        p.push_back(0);
        Put16(p, tableLength);
        p.insert(p.end(), tables->begin(), tables->end());
    }
    p.insert(p.end(), data.begin(), data.end());
    return p;
}

// A raw-frame payload: extended sequence number, the line headers (length, line number,
// continuation field), then data.
struct SLine {
    unsigned length;
    unsigned number;
    unsigned continuation;
};
inline Bytes Fcam(const std::vector<SLine>& lines, const Bytes& data) {
    Bytes p;
    Put16(p, 0);
    for (const SLine& line : lines) {
        Put16(p, line.length);
        Put16(p, line.number & 0x7FFF);
        Put16(p, line.continuation);
    }
    p.insert(p.end(), data.begin(), data.end());
    return p;
}

// A JPEG-LS payload: four bytes of the sender's own, then data (a frame start when it begins with
// FF D8 FF F7).
inline Bytes Mjls(const Bytes& data) {
    Bytes p(4 + data.size(), 0);
    std::copy(data.begin(), data.end(), p.begin() + 4);
    return p;
}

inline Bytes Fill(std::size_t n, std::uint8_t first) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(first + i);
    return b;
}

// A whole RTP datagram with version 2 and payload type 96.
inline Bytes Datagram(std::uint16_t seq, std::uint32_t timestamp, bool marker, const Bytes& payload,
                      std::uint32_t ssrc = 0x11223344) {
    Bytes d = {0x80, static_cast<std::uint8_t>((marker ? 0x80 : 0) | 96)};
    Put16(d, seq);
    Put32(d, timestamp);
    Put32(d, ssrc);
    d.insert(d.end(), payload.begin(), payload.end());
    return d;
}

} // namespace rtptest
