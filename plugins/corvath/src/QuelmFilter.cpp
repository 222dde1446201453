// The "Quelm" frame filter.
#include "QuelmFilter.h"

#include "CorvathPixelTypes.h"

#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <algorithm>
#include <cstring>

namespace tyx::cam {

namespace {

constexpr std::uint32_t kFilterHeaderRows = 2;
// Where the header block holds its frame counter, high byte first.
constexpr std::uint32_t kCounterOffset = 12;

enum class EQuelmLayout { none, counts, rgb };

EQuelmLayout QuelmLayoutOf(const tyx::SGuid& type) {
    if (type == guidMJLSIR || type == guidTessilGIGE || type == guidTessilGIGEFlip)
        return EQuelmLayout::counts;
    if (type == guidMJPGScreen)
        return EQuelmLayout::rgb;
    return EQuelmLayout::none;
}

std::uint64_t ImageBytes(EQuelmLayout layout, std::uint16_t width, std::uint16_t height) {
    const std::uint64_t pixels = std::uint64_t(width) * height;
    switch (layout) {
    case EQuelmLayout::counts:
        return 2 * pixels;
    case EQuelmLayout::rgb:
        return 3 * pixels;
    case EQuelmLayout::none:
        break;
    }
    return 0;
}

std::uint64_t HeaderBytes(EQuelmLayout layout, std::uint16_t width) {
    return layout == EQuelmLayout::counts ? 2ull * kFilterHeaderRows * width : 0;
}

tyx::reduce::IFilterPtr CreateQuelmFilter() {
    return tyx::reduce::IFilterPtr(new CQuelmFilter);
}

} // namespace

tyx::SGuid CQuelmFilter::classTypeID() {
    // {3F9A2C51-7D04-4B8E-A61C-5E2D90B7C348}
    return tyx::SGuid(0x3F9A2C51, 0x7D04, 0x4B8E, 0xA6, 0x1C, 0x5E, 0x2D, 0x90, 0xB7, 0xC3, 0x48);
}

std::uint64_t CQuelmFilter::FrameBytes(const tyx::SGuid& type, std::uint16_t width, std::uint16_t height) {
    const EQuelmLayout layout = QuelmLayoutOf(type);
    if (layout == EQuelmLayout::none || width == 0 || height == 0)
        return 0;
    return ImageBytes(layout, width, height) + HeaderBytes(layout, width);
}

bool CQuelmFilter::HasPixels(const tyx::SGuid& type) const {
    return QuelmLayoutOf(type) == EQuelmLayout::counts;
}

bool CQuelmFilter::GetPixels(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                             std::uint16_t height, std::uint32_t frameBytes, const void*& pixels,
                             std::uint32_t& stride) const {
    const std::uint64_t need = FrameBytes(type, width, height);
    if (!frame || !HasPixels(type) || need == 0 || frameBytes < need)
        return false;
    pixels = frame;
    stride = 2u * width;
    return true;
}

bool CQuelmFilter::StoreFrame(const void* packet, std::uint32_t packetBytes, const tyx::SGuid& type,
                              std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                              std::uint32_t index, void* destination, std::uint32_t destinationBytes) const {
    const EQuelmLayout layout = QuelmLayoutOf(type);
    const std::uint64_t image = ImageBytes(layout, width, height);
    const std::uint64_t header = HeaderBytes(layout, width);
    const std::uint32_t frames = framesPerPacket ? framesPerPacket : 1;
    if (!packet || !destination || image == 0 || index >= frames)
        return false;
    // The windows one after the other, then the one header block.
    const std::uint64_t headerAt = frames * image;
    if (packetBytes < headerAt + header || destinationBytes < image + header)
        return false;
    const auto* in = static_cast<const std::uint8_t*>(packet);
    auto* out = static_cast<std::uint8_t*>(destination);
    std::memcpy(out, in + index * image, image);
    if (header == 0)
        return true;
    std::memcpy(out + image, in + headerAt, header);
    if (header >= kCounterOffset + 2) {
        // The packet's counter counts windows: the frame at place index is index further on.
        std::uint8_t* counter = out + image + kCounterOffset;
        const std::uint16_t value = static_cast<std::uint16_t>(((counter[0] << 8) | counter[1]) + index);
        counter[0] = static_cast<std::uint8_t>(value >> 8);
        counter[1] = static_cast<std::uint8_t>(value & 0xFF);
    }
    return true;
}

bool CQuelmFilter::ParsePreset(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                               std::uint16_t height, std::uint32_t frameBytes, std::uint8_t& preset) const {
    const std::uint64_t need = FrameBytes(type, width, height);
    if (!frame || need == 0 || frameBytes < need)
        return false;
    preset = 0;
    return true;
}

bool CQuelmFilter::ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                              std::uint16_t height, std::uint32_t frameBytes,
                              const tyx::STypedData& destination,
                              tyx::reduce::CReduceObjectArray& reduceObjects, std::uint8_t& preset) const {
    if (!ParsePreset(frame, type, width, height, frameBytes, preset))
        return false;
    const EQuelmLayout layout = QuelmLayoutOf(type);
    if (!destination.empty()) {
        const tyx::EDataType wanted = layout == EQuelmLayout::counts ? tyx::UInt16 : tyx::RGB24;
        if (destination.type != wanted)
            return false;
        std::memcpy(destination.data, frame, ImageBytes(layout, width, height));
    }
    // The change operations of the controller wait for this flag after a mode change; the frame
    // number is the header's counter, by which a recording counts the frames it missed. The
    // caller holds the array's write lock.
    if (const tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> info =
            reduceObjects.GetFrameInfo(0, false)) {
        info->dataValid = true;
        std::uint64_t counter = 0;
        if (ParseFrameCounter(frame, type, width, height, frameBytes, counter))
            info->frameNumber = counter;
    }
    return true;
}

const void* CQuelmFilter::PixelsInPlace(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                                        std::uint16_t height, std::uint32_t frameBytes) const {
    const std::uint64_t need = FrameBytes(type, width, height);
    return frame && need != 0 && frameBytes >= need ? frame : nullptr;
}

bool CQuelmFilter::HasFrameCounter(const tyx::SGuid& type) const {
    return QuelmLayoutOf(type) == EQuelmLayout::counts;
}

std::uint64_t CQuelmFilter::GetFrameCounterMax(const tyx::SGuid& type) const {
    return HasFrameCounter(type) ? 0xFFFF : 0;
}

bool CQuelmFilter::ParseFrameCounter(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                                     std::uint16_t height, std::uint32_t frameBytes,
                                     std::uint64_t& counter) const {
    counter = 0;
    const std::uint64_t need = FrameBytes(type, width, height);
    if (!frame || !HasFrameCounter(type) || need == 0 || frameBytes < need ||
        HeaderBytes(QuelmLayoutOf(type), width) < kCounterOffset + 2)
        return false;
    const auto* at = static_cast<const std::uint8_t*>(frame) +
                     ImageBytes(EQuelmLayout::counts, width, height) + kCounterOffset;
    counter = (std::uint64_t(at[0]) << 8) | at[1];
    return true;
}

bool RegisterQuelmFilter() {
    tyx::TArray<tyx::SGuid> types;
    for (const tyx::SGuid& type : {guidMJLSIR, guidMJPGScreen, guidTessilGIGE, guidTessilGIGEFlip})
        types.push_back(type);
    return tyx::reduce::filterFactory().Register("Quelm", CQuelmFilter::classTypeID(), &CreateQuelmFilter,
                                                 types);
}

} // namespace tyx::cam
