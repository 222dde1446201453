#pragma once
// The frame filter "Tessil": it unpacks the frames of the pixel types the Tessil controller
// reports. Infrared frames are 16-bit counts, the image first and the camera's header lines
// below it; the screen video arrives as YUV 4:2:2 ("Tessil YUV (UYVY)", "Tessil YUV (YUY2)",
// two bytes a pixel) or as BGR with three bytes a pixel, and is written as RGB24. Every frame
// carries preset 0. A frame shorter than its image needs is refused.
#include "tyx/reduce/Filter.h"

namespace tyx::cam {

class CTessilFilter : public tyx::reduce::IFilter {
public:
    static tyx::SGuid classTypeID();
    tyx::CString GetName() const override { return "Tessil"; }
    tyx::SGuid GetTypeID() const override { return classTypeID(); }

    // The bytes the image of a frame of the type takes (the header lines not counted); 0 for a
    // type this filter does not serve.
    static std::uint64_t ImageBytes(const tyx::SGuid& type, std::uint16_t width, std::uint16_t height);

    bool HasPixels(const tyx::SGuid& type) const override;
    bool GetPixels(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                   std::uint32_t frameBytes, const void*& pixels, std::uint32_t& stride) const override;
    // Copies one whole frame (its header lines too) of a packet of framesPerPacket equal frames.
    bool StoreFrame(const void* packet, std::uint32_t packetBytes, const tyx::SGuid& type,
                    std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                    std::uint32_t index, void* destination, std::uint32_t destinationBytes) const override;
    bool ParsePreset(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                     std::uint32_t frameBytes, std::uint8_t& preset) const override;
    bool ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                    std::uint32_t frameBytes, const tyx::STypedData& destination,
                    tyx::reduce::CReduceObjectArray& reduceObjects, std::uint8_t& preset) const override;
    // Infrared counts lead the frame unchanged, so such a frame is written from where it lies,
    // its header lines with it; the screen video is converted and has no pixels in place.
    const void* PixelsInPlace(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                              std::uint16_t height, std::uint32_t frameBytes) const override;
};

// Registers the filter with the data-reduction library's factory under "Tessil" for the Tessil
// pixel types; a name taken by another plug-in stays as it is.
bool RegisterTessilFilter();

} // namespace tyx::cam
