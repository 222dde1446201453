#pragma once
// JPEG-LS frames: a frame starts with a packet whose payload bytes 4 to 7 are FF D8 FF F7 (start
// of image, then the JPEG-LS frame marker), and the frame is the concatenation of its packets'
// whole payloads. A frame that would pass 32 MiB is abandoned, so a stream without markers cannot
// grow the buffer without bound.
#include "RtpAssembler.h"

namespace tyx::cam {

class CMjlsAssembler final : public CRtpAssembler {
public:
    static constexpr std::size_t kMaxFrameBytes = 32u * 1024 * 1024;

private:
    bool Readable(const std::uint8_t*, std::size_t) const override { return true; }
    bool IsFrameStart(const std::uint8_t* payload, std::size_t size) const override;
    bool Append(const std::uint8_t* payload, std::size_t size, bool marker) override;
};

} // namespace tyx::cam
