#pragma once
// The camera's raw payload: a 16-bit extended sequence number, one to five 6-byte line headers
// (line length L in pixels, line number, continuation flag with offset), then 2 bytes per pixel
// for each counted line. Only the first header places the data: it goes to 2 × L × line number
// in a frame of (2 × L)² bytes, at most 32 MiB; what would pass the frame is cut. The buffer
// grows with the data placed, never by the line length alone.
#include "RtpAssembler.h"

namespace tyx::cam {

class CFcamAssembler final : public CRtpAssembler {
public:
    static constexpr std::size_t kMaxFrameBytes = 32u * 1024 * 1024;

private:
    bool Readable(const std::uint8_t* payload, std::size_t size) const override;
    bool IsFrameStart(const std::uint8_t* payload, std::size_t size) const override;
    bool Append(const std::uint8_t* payload, std::size_t size, bool marker) override;
};

} // namespace tyx::cam
