#pragma once
// The frame filters "KDW-SC" and "KDW-RS" of the two Kdw pixel types. A Kdw frame is one header
// line (the camera's 126-byte image-line header at its start, or its first 2 × width bytes on a
// narrower line) followed by the image; the width and height the filters are given are the
// image's. The pixels are the image lines as 14-bit counts; preset, frame counter and IRIG time
// come from the header through the SDK's decoder. ParseFrame also fills the frame information of
// the frame's preset: number, time and preset, and the value texts of the header values that the
// controller declared as its extra entries. A frame shorter than its header line and image is
// refused.
#include "tyx/reduce/Filter.h"

namespace tyx::cam {

class CKDWFrameFilter : public tyx::reduce::IFilter {
public:
    // Registers the pixel types "KDW-SC" and "KDW-RS" and their filters with the filter factory;
    // a name taken already stays with its first owner.
    static void RegisterAll();

    tyx::CString GetName() const override { return m_name; }
    tyx::SGuid GetTypeID() const override { return m_typeID; }

    bool HasPixels(const tyx::SGuid& type) const override;
    bool StoreFrame(const void* packet, std::uint32_t packetBytes, const tyx::SGuid& type,
                    std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                    std::uint32_t index, void* destination, std::uint32_t destinationBytes) const override;
    bool ParsePreset(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                     std::uint32_t frameBytes, std::uint8_t& preset) const override;
    bool ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                    std::uint32_t frameBytes, const tyx::STypedData& destination,
                    tyx::reduce::CReduceObjectArray& reduceObjects, std::uint8_t& preset) const override;
    bool HasTime(const tyx::SGuid& type) const override;
    bool ParseTime(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                   std::uint32_t frameBytes, tyx::CDateTime& time) const override;
    bool HasFrameCounter(const tyx::SGuid& type) const override;
    std::uint64_t GetFrameCounterMax(const tyx::SGuid& type) const override;
    bool ParseFrameCounter(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                           std::uint16_t height, std::uint32_t frameBytes,
                           std::uint64_t& counter) const override;

    CKDWFrameFilter(const char* name, const tyx::SGuid& typeID) : m_name(name), m_typeID(typeID) {}

private:
    tyx::CString m_name;
    tyx::SGuid m_typeID;
};

} // namespace tyx::cam
