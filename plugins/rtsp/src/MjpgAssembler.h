#pragma once
// JPEG frames carried as RTP JPEG: each payload starts with an 8-byte header (type-specific
// byte, 24-bit fragment offset, type, Q, width / 8, height / 8), then a restart-marker header for
// types 64 to 127 and, in the first packet of a frame with Q of 128 or more, the quantization
// tables. The first packet (offset 0) rebuilds the JPEG headers at the start of the frame; each
// packet's data goes to header length + offset, and the frame ends at the furthest byte written.
// No end-of-image marker is added.
//
// The header gives the size in units of 8 pixels in one byte each, so it cannot carry more than
// 2040 pixels a side; a sender then writes 0 there and states the size in the stream's
// description. The size given at construction (from that description) stands in for a 0 of the
// header, side by side.
#include "RtpAssembler.h"

namespace tyx::cam {

class CMjpgAssembler final : public CRtpAssembler {
public:
    explicit CMjpgAssembler(int width = 0, int height = 0) : m_width(width), m_height(height) {}

private:
    bool Readable(const std::uint8_t* payload, std::size_t size) const override;
    bool IsFrameStart(const std::uint8_t* payload, std::size_t size) const override;
    bool Append(const std::uint8_t* payload, std::size_t size, bool marker) override;

    std::size_t m_headerSize = 0;
    int m_width;
    int m_height;
};

} // namespace tyx::cam
