#include "FcamAssembler.h"

#include "tyx/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace tyx::cam {

namespace {
constexpr std::size_t kSequenceBytes = 2;
constexpr std::size_t kLineHeaderBytes = 6;
constexpr std::size_t kMaxLineHeaders = 5;

std::uint16_t LineNumber(const std::uint8_t* payload) {
    return tyx::LoadBE16(payload + kSequenceBytes + 2) & 0x7FFF;
}

// A further header is counted only while more than one header's worth of bytes follows the
// counted ones and the last counted header's continuation field is non-zero.
std::size_t CountLineHeaders(const std::uint8_t* payload, std::size_t size) {
    std::size_t count = 1;
    while (count < kMaxLineHeaders) {
        const std::size_t end = kSequenceBytes + kLineHeaderBytes * count;
        if (size - end <= kLineHeaderBytes || tyx::LoadBE16(payload + end - 2) == 0)
            break;
        ++count;
    }
    return count;
}
} // namespace

bool CFcamAssembler::Readable(const std::uint8_t*, std::size_t size) const {
    return size >= kSequenceBytes + kLineHeaderBytes;
}

bool CFcamAssembler::IsFrameStart(const std::uint8_t* payload, std::size_t) const {
    return LineNumber(payload) == 0;
}

bool CFcamAssembler::Append(const std::uint8_t* payload, std::size_t size, bool marker) {
    const std::size_t lineBytes = 2u * tyx::LoadBE16(payload + kSequenceBytes);
    const std::size_t count = CountLineHeaders(payload, size);
    const std::size_t dataStart = kSequenceBytes + kLineHeaderBytes * count;
    // The frame's size as the line length gives it, at most 32 MiB. The buffer grows only as far
    // as the data placed so far, so that a packet claiming a wide frame costs nothing by its
    // claim alone.
    const std::size_t frameBytes = std::min(lineBytes * lineBytes, kMaxFrameBytes);

    const std::size_t offset = lineBytes * LineNumber(payload);
    std::size_t end = 0;
    if (offset < frameBytes) {
        const std::size_t bytes = std::min({size - dataStart, lineBytes * count, frameBytes - offset});
        // A packet without data places nothing (and the buffer may not exist yet).
        if (bytes != 0) {
            Reserve(offset + bytes, frameBytes);
            std::memcpy(buffer() + offset, payload + dataStart, bytes);
            end = offset + bytes;
        }
    }
    if (marker)
        m_size = end;
    return true;
}

} // namespace tyx::cam
