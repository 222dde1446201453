#pragma once
// The frame filter "Quelm": it unpacks the frames of the pixel types the Quelm controller reports.
// An infrared frame ("Quelm IR (MJLS)", "Tessil IR (GigE)", "Tessil IR (GigE, Flipped)") is a
// window of 16-bit counts with two header rows of the same width below it; the device's packet
// holds 1, 2 or 4 windows one after the other and one header block after the last, which every
// frame copied out of it carries (its counter advanced by the frame's place in the packet). A
// colour frame ("Quelm Screen (MJPG)") is RGB with three bytes a pixel. Every frame carries
// preset 0; parsing one sets the data-valid flag of the frame information of preset 0 and, for an
// infrared frame, its frame number to the header's counter. A frame or packet shorter than its
// layout needs is refused.
#include "tyx/reduce/Filter.h"

namespace tyx::cam {

class CQuelmFilter : public tyx::reduce::IFilter {
public:
    static tyx::SGuid classTypeID();
    tyx::CString GetName() const override { return "Quelm"; }
    tyx::SGuid GetTypeID() const override { return classTypeID(); }

    // The bytes one frame of the type takes (the header rows included for the infrared types);
    // 0 for a type this filter does not serve.
    static std::uint64_t FrameBytes(const tyx::SGuid& type, std::uint16_t width, std::uint16_t height);

    bool HasPixels(const tyx::SGuid& type) const override;
    bool GetPixels(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                   std::uint32_t frameBytes, const void*& pixels, std::uint32_t& stride) const override;
    bool StoreFrame(const void* packet, std::uint32_t packetBytes, const tyx::SGuid& type,
                    std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                    std::uint32_t index, void* destination, std::uint32_t destinationBytes) const override;
    bool ParsePreset(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                     std::uint32_t frameBytes, std::uint8_t& preset) const override;
    bool ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                    std::uint32_t frameBytes, const tyx::STypedData& destination,
                    tyx::reduce::CReduceObjectArray& reduceObjects, std::uint8_t& preset) const override;
    // The image leads the frame unchanged, so a frame is written from where it lies, its header
    // rows (and counter) with it.
    const void* PixelsInPlace(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                              std::uint16_t height, std::uint32_t frameBytes) const override;
    // The 16-bit counter of the header block (bytes 12 and 13, high byte first).
    bool HasFrameCounter(const tyx::SGuid& type) const override;
    std::uint64_t GetFrameCounterMax(const tyx::SGuid& type) const override;
    bool ParseFrameCounter(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                           std::uint16_t height, std::uint32_t frameBytes,
                           std::uint64_t& counter) const override;
};

// Registers the filter with the data-reduction library's factory under "Quelm" for the Quelm
// controller's pixel types; a name taken by another plug-in stays as it is.
bool RegisterQuelmFilter();

} // namespace tyx::cam
