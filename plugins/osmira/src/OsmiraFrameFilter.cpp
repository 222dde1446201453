// The "Osmira" frame filter: see OsmiraFrameFilter.h.
#include "OsmiraFrameFilter.h"

#include "OsmiraPixelType.h"

#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstring>

namespace tyx::cam {

namespace {

// Where the line header holds the frame's time and counter; a header line shorter than the
// counter's end carries neither.
constexpr std::size_t kTimeAt = 8;
constexpr std::size_t kCounterAt = 16;
// With the counter at byte 16 and four bytes long this is 20 bytes, so a line needs at least 10
// pixels of two bytes each.
constexpr std::size_t kHeaderNeeded = kCounterAt + 4;

// Bytes of the image alone, which is also the offset of the header line within a frame. The
// product is taken in 64 bits because the largest 16-bit sizes overflow 32.
std::uint64_t ImageBytes(std::uint16_t width, std::uint16_t height) {
    return std::uint64_t{width} * height * 2;
}

// Bytes of a whole frame: the image and the header line.
std::uint64_t FrameBytes(std::uint16_t width, std::uint16_t height) {
    // One line more than the image: 640 × 512 takes 640 × 513 × 2 = 656640 bytes.
    return std::uint64_t{width} * (std::uint64_t{height} + 1) * 2;
}

// The check made before a frame is read. A longer buffer is accepted and its tail ignored. Zero
// sizes are refused explicitly, since a width of 0 would bring the needed size down to 0 and let
// every buffer pass.
bool Fits(const void* frame, std::uint16_t width, std::uint16_t height, std::uint32_t frameBytes) {
    return frame && width != 0 && height != 0 && frameBytes >= FrameBytes(width, height);
}

// The header line of a frame that fits, when it carries the marker, the time and the counter.
const std::uint8_t* Header(const void* frame, std::uint16_t width, std::uint16_t height,
                           std::uint32_t frameBytes) {
    // Fits is asked first, because the line may be read only once the buffer is known to reach
    // past the image. A line of 9 pixels has 18 bytes and is turned away; one of 10 has exactly
    // the 20 needed.
    if (!Fits(frame, width, height, frameBytes) || 2u * width < kHeaderNeeded)
        return nullptr;
    const std::uint8_t* line = static_cast<const std::uint8_t*>(frame) + ImageBytes(width, height);
    // Null stands alike for a short frame, a narrow line and a missing marker; callers cannot tell
    // them apart.
    return std::memcmp(line, "QUIN", 4) == 0 ? line : nullptr;
}

tyx::CDateTime HeaderTime(const std::uint8_t* header) {
    std::int64_t microseconds = 0;
    // Copied rather than read through a cast pointer, as the field need not be aligned for a
    // 64-bit access. The bytes are taken in the machine's own order.
    std::memcpy(&microseconds, header + kTimeAt, sizeof microseconds);
    return tyx::CDateTime::NewTimestamp(microseconds, 1);
}

std::uint32_t HeaderCounter(const std::uint8_t* header) {
    std::uint32_t counter = 0;
    std::memcpy(&counter, header + kCounterAt, sizeof counter);
    return counter;
}

tyx::reduce::IFilterPtr CreateOsmiraFrameFilter() {
    return tyx::reduce::IFilterPtr(new COsmiraFrameFilter);
}

} // namespace

// GetTypeID and the registration both take the id from here, so the two cannot drift apart.
tyx::SGuid COsmiraFrameFilter::classTypeID() {
    // {6B0E3D94-2C71-4F5A-9D08-A13E57C2F419}
    return tyx::SGuid(0x6B0E3D94, 0x2C71, 0x4F5A, 0x9D, 0x08, 0xA1, 0x3E, 0x57, 0xC2, 0xF4, 0x19);
}

bool COsmiraFrameFilter::StoreFrame(const void* packet, std::uint32_t packetBytes, const tyx::SGuid&,
                                    std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                                    std::uint32_t index, void* destination,
                                    std::uint32_t destinationBytes) const {
    // The packet holds its frames one after the other, each with its own header line.
    const std::uint64_t size = FrameBytes(width, height);
    // A packet said to hold 0 frames is treated as holding one, so index 0 remains valid.
    const std::uint32_t frames = framesPerPacket ? framesPerPacket : 1;
    if (!packet || !destination || width == 0 || height == 0 || index >= frames)
        return false;
    // The end of the wanted frame must lie inside the packet: index 2 of 640 × 512 frames needs 3
    // × 656640 = 1969920 bytes. The destination must have room for the header line too, which is
    // copied with the image for the parse methods to read later.
    if ((std::uint64_t{index} + 1) * size > packetBytes || size > destinationBytes)
        return false;
    std::memcpy(destination, static_cast<const std::uint8_t*>(packet) + index * size, size);
    return true;
}

bool COsmiraFrameFilter::GetPixels(const void* frame, const tyx::SGuid&, std::uint16_t width,
                                   std::uint16_t height, std::uint32_t frameBytes, const void*& pixels,
                                   std::uint32_t& stride) const {
    if (!Fits(frame, width, height, frameBytes))
        return false;
    // Nothing is copied: the result points into the caller's frame and is good only as long as
    // that buffer is. The stride is in bytes.
    pixels = frame;
    stride = 2u * width;
    return true;
}

bool COsmiraFrameFilter::ParsePreset(const void* frame, const tyx::SGuid&, std::uint16_t width,
                                     std::uint16_t height, std::uint32_t frameBytes,
                                     std::uint8_t& preset) const {
    if (!Fits(frame, width, height, frameBytes))
        return false;
    // Set without reading the frame; a refused frame leaves the caller's value alone.
    preset = 0;
    return true;
}

bool COsmiraFrameFilter::ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                                    std::uint16_t height, std::uint32_t frameBytes,
                                    const tyx::STypedData& destination,
                                    tyx::reduce::CReduceObjectArray& reduceObjects,
                                    std::uint8_t& preset) const {
    // This also makes the size check that the copy and the header access below rely on.
    if (!ParsePreset(frame, type, width, height, frameBytes, preset))
        return false;
    // An empty destination means that no pixels are wanted, and only the frame information is
    // filled.
    if (!destination.empty()) {
        if (destination.type != tyx::UInt16)
            return false;
        std::memcpy(destination.data, frame, ImageBytes(width, height));
    }
    // The caller holds the array's write lock.
    const tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> info = reduceObjects.GetFrameInfo(0, true);
    // Without an information object the pixels and the preset are still delivered, so this counts
    // as success.
    if (!info)
        return true;
    info->valid = true;
    info->dataValid = true;
    info->framePreset = 0;
    // The size already passed, so null here means a narrow line or no marker, and the frame is
    // still accepted.
    if (const std::uint8_t* header = Header(frame, width, height, frameBytes)) {
        info->frameNumber = HeaderCounter(header);
        info->time = HeaderTime(header);
    }
    return true;
}

const void* COsmiraFrameFilter::PixelsInPlace(const void* frame, const tyx::SGuid&, std::uint16_t width,
                                              std::uint16_t height, std::uint32_t frameBytes) const {
    return Fits(frame, width, height, frameBytes) ? frame : nullptr;
}

// This answers for the pixel type as a whole; ParseTime can still return false for a single frame.
bool COsmiraFrameFilter::HasTime(const tyx::SGuid&) const {
    return true;
}

bool COsmiraFrameFilter::ParseTime(const void* frame, const tyx::SGuid&, std::uint16_t width,
                                   std::uint16_t height, std::uint32_t frameBytes,
                                   tyx::CDateTime& time) const {
    const std::uint8_t* header = Header(frame, width, height, frameBytes);
    if (!header) {
        time.Now();
        return false;
    }
    time = HeaderTime(header);
    return true;
}

bool COsmiraFrameFilter::HasFrameCounter(const tyx::SGuid&) const {
    return true;
}

std::uint64_t COsmiraFrameFilter::GetFrameCounterMax(const tyx::SGuid&) const {
    // The highest value of the header's four-byte counter, though the interface passes counters as
    // 64 bits.
    return 0xFFFFFFFFu;
}

bool COsmiraFrameFilter::ParseFrameCounter(const void* frame, const tyx::SGuid&, std::uint16_t width,
                                           std::uint16_t height, std::uint32_t frameBytes,
                                           std::uint64_t& counter) const {
    const std::uint8_t* header = Header(frame, width, height, frameBytes);
    // A real counter can be 0 as well, so only the return value tells whether one was found.
    counter = header ? HeaderCounter(header) : 0;
    return header != nullptr;
}

bool RegisterOsmiraFrameFilter() {
    tyx::TArray<tyx::SGuid> types;
    types.push_back(guidOsmira);
    return tyx::reduce::filterFactory().Register("Osmira", COsmiraFrameFilter::classTypeID(),
                                                 &CreateOsmiraFrameFilter, types);
}

} // namespace tyx::cam
