// The pass-through filter. Every operation that reads a frame refuses one that is smaller than
// its pixels, so no copy runs past the caller's buffer.
#include "zdqfileutil/BasicFilter.h"

#include <cstring>

namespace zdqfileutil {

namespace {

// Computed in 64 bits, since 65535 × 65535 pixels of 2 bytes already exceed 32. A 640 × 512 frame
// of 2-byte pixels gives 655360.
std::uint64_t FrameBytes(const tyx::SGuid& type, std::uint16_t width, std::uint16_t height) {
    return std::uint64_t(tyx::PixelWidth(type)) * width * height;
}

} // namespace

// Built once, on the first call, and handed out by value; GetTypeID answers the same identifier.
tyx::SGuid CBasicFilter::classTypeID() {
    static const tyx::SGuid id(0x0B085550, 0xC05B, 0x4EB2, 0xAB, 0x47, 0xB0, 0x79, 0x96, 0x7E, 0x86, 0x21);
    return id;
}

// True whatever the type, so the abate command reads through GetPixels with this filter and does
// not come to ParseFrame.
bool CBasicFilter::HasPixels(const tyx::SGuid&) const {
    return true;
}

bool CBasicFilter::GetPixels(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                             std::uint16_t height, std::uint32_t frameBytes, const void*& pixels,
                             std::uint32_t& stride) const {
    // A longer frame is accepted and its tail ignored; on failure pixels and stride keep their old
    // values.
    if (!frame || frameBytes < FrameBytes(type, width, height))
        return false;
    pixels = frame;
    // Bytes of one row, with no padding: 640 pixels of 2 bytes give 1280.
    stride = tyx::PixelWidth(type) * width;
    return true;
}

bool CBasicFilter::StoreFrame(const void* source, std::uint32_t sourceBytes, const tyx::SGuid& type,
                              std::uint16_t width, std::uint16_t height, std::uint16_t, std::uint32_t index,
                              void* target, std::uint32_t targetBytes) const {
    const std::uint64_t bytes = FrameBytes(type, width, height);
    // The index counts from 0: with frames of 655360 bytes, index 1 needs a source of at least
    // 1310720. The target test comes first and limits bytes to below 2^32, so the product that
    // follows cannot overflow 64 bits even for the largest index.
    if (!source || !target || targetBytes < bytes || (index + std::uint64_t(1)) * bytes > sourceBytes)
        return false;
    std::memcpy(target, static_cast<const std::uint8_t*>(source) + index * bytes, bytes);
    return true;
}

bool CBasicFilter::ParsePreset(const void*, const tyx::SGuid&, std::uint16_t, std::uint16_t, std::uint32_t,
                               std::uint8_t& preset) const {
    preset = 0;
    return true;
}

bool CBasicFilter::ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                              std::uint16_t height, std::uint32_t frameBytes, const tyx::STypedData& target,
                              tyx::reduce::CReduceObjectArray&, std::uint8_t& preset) const {
    // Set before the checks, so the preset is valid even when the call fails. With no target data
    // the caller wants just the preset, and the frame is not looked at.
    preset = 0;
    if (!target.data)
        return true;
    const std::uint64_t bytes = FrameBytes(type, width, height);
    if (!frame || frameBytes < bytes)
        return false;
    // The target comes without a size, so the caller must provide room for width × height pixels
    // of this type.
    std::memcpy(target.data, frame, bytes);
    return true;
}

bool CBasicFilter::ParseReduceObjects(const void*, const tyx::SGuid&, std::uint16_t, std::uint16_t,
                                      std::uint32_t, tyx::reduce::CReduceObjectArray&,
                                      std::uint8_t& preset) const {
    preset = 0;
    return true;
}

bool CBasicFilter::HasTime(const tyx::SGuid&) const {
    return false;
}

bool CBasicFilter::ParseTime(const void*, const tyx::SGuid&, std::uint16_t, std::uint16_t, std::uint32_t,
                             tyx::CDateTime& time) const {
    // Unlike ParseBasicInfo, which sets the same current time, this answers false.
    time.Now();
    return false;
}

bool CBasicFilter::HasFrameCounter(const tyx::SGuid&) const {
    return false;
}

std::uint64_t CBasicFilter::GetFrameCounterMax(const tyx::SGuid&) const {
    return 0;
}

bool CBasicFilter::ParseFrameCounter(const void*, const tyx::SGuid&, std::uint16_t, std::uint16_t,
                                     std::uint32_t, std::uint64_t& counter) const {
    counter = 0;
    return false;
}

bool CBasicFilter::ParseBasicInfo(const void*, const tyx::SGuid&, std::uint16_t, std::uint16_t, std::uint32_t,
                                  std::uint8_t& preset, std::uint64_t& counter, tyx::CDateTime& time) const {
    preset = 0;
    counter = 0;
    time.Now();
    return true;
}

// Succeeds with an empty list: having no trigger fields is a valid answer, not a failure. Names
// left from an earlier call are dropped.
bool CBasicFilter::GetTriggerFields(const tyx::SGuid&, tyx::TArray<tyx::CString>& names) const {
    names.clear();
    return true;
}

bool CBasicFilter::CheckForTrigger(const void*, std::uint32_t, const tyx::SGuid&, std::uint16_t,
                                   std::uint16_t, std::uint16_t, std::uint8_t, bool& triggered,
                                   std::uint16_t& value) const {
    // Untriggered for whatever fieldIndex is passed, as GetTriggerFields offers none.
    triggered = false;
    value = 0;
    return true;
}

bool CBasicFilter::CountPresets(const void*, std::uint32_t, const tyx::SGuid&, std::uint16_t, std::uint16_t,
                                std::uint16_t, std::uint32_t& count) const {
    // One per call, however many frames the packet holds, in line with the single preset 0.
    ++count;
    return true;
}

bool CBasicFilter::HasHeader(const tyx::SGuid&) const {
    return false;
}

bool CBasicFilter::GetHeaderInfo(const tyx::SGuid&, std::uint16_t, std::uint16_t, std::uint32_t,
                                 tyx::SGuid& headerType, std::uint32_t& headerBytes) const {
    // Both results are reset although the answer is false, so a caller that skips the result still
    // sees a header of no bytes.
    headerType = tyx::SGuid();
    headerBytes = 0;
    return false;
}

bool CBasicFilter::GetHeader(const void*, const tyx::SGuid&, std::uint16_t, std::uint16_t, std::uint32_t,
                             tyx::TArray<std::uint8_t>&, std::uint32_t) const {
    // The header array is left as the caller passed it.
    return false;
}

} // namespace zdqfileutil
