#pragma once
// The frame filter "Osmira" of the Osmira pixel type. An Osmira frame is its image (16-bit counts,
// row by row) followed by one line of the same width that starts with the camera's line header:
// the marker "QUIN", then, little-endian, the frame's time at byte 8 (i64 microseconds since
// 1601-01-01) and its frame counter at byte 16 (u32); a line narrower than the header carries its
// first 2 × width bytes. The width and height the filter is given are the image's. The pixels are
// the image lines unchanged; every frame is of preset 0. ParseFrame fills the frame information
// of preset 0: its data-valid flag, and the frame number and time from a line that carries the
// marker and the counter (a frame without them keeps the values it had). A frame shorter than its
// image and header line is refused.
#include "tyx/reduce/Filter.h"

namespace tyx::cam {

class COsmiraFrameFilter : public tyx::reduce::IFilter {
public:
    static tyx::SGuid classTypeID();
    tyx::CString GetName() const override { return "Osmira"; }
    tyx::SGuid GetTypeID() const override { return classTypeID(); }

    bool StoreFrame(const void* packet, std::uint32_t packetBytes, const tyx::SGuid& type,
                    std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                    std::uint32_t index, void* destination, std::uint32_t destinationBytes) const override;
    bool GetPixels(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                   std::uint32_t frameBytes, const void*& pixels, std::uint32_t& stride) const override;
    bool ParsePreset(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                     std::uint32_t frameBytes, std::uint8_t& preset) const override;
    bool ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                    std::uint32_t frameBytes, const tyx::STypedData& destination,
                    tyx::reduce::CReduceObjectArray& reduceObjects, std::uint8_t& preset) const override;
    // The image leads the frame unchanged, so a frame is written from where it lies, its header
    // line with it.
    const void* PixelsInPlace(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                              std::uint16_t height, std::uint32_t frameBytes) const override;
    bool HasTime(const tyx::SGuid& type) const override;
    bool ParseTime(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                   std::uint32_t frameBytes, tyx::CDateTime& time) const override;
    bool HasFrameCounter(const tyx::SGuid& type) const override;
    std::uint64_t GetFrameCounterMax(const tyx::SGuid& type) const override;
    bool ParseFrameCounter(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                           std::uint16_t height, std::uint32_t frameBytes,
                           std::uint64_t& counter) const override;
};

// Registers the filter with the data-reduction library's factory under "Osmira" for the Osmira
// pixel type; a name taken by another plug-in stays as it is.
bool RegisterOsmiraFrameFilter();

} // namespace tyx::cam
