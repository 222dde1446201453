// The "Tessil" frame filter.
#include "TessilFilter.h"

#include "CorvathPixelTypes.h"

#include <algorithm>
#include <cstring>

namespace tyx::cam {

namespace {

enum class ETessilLayout { none, counts, yuy2, uyvy, bgr };

ETessilLayout TessilLayoutOf(const tyx::SGuid& type) {
    if (type == guidTessilF7M0 || type == guidTessilFNM0 || type == guidTessilGIGE)
        return ETessilLayout::counts;
    if (type == guidTessilYUY2)
        return ETessilLayout::yuy2;
    if (type == guidTessilUYVY)
        return ETessilLayout::uyvy;
    if (type == guidTessilBGR8)
        return ETessilLayout::bgr;
    return ETessilLayout::none;
}

std::uint8_t Clamp(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// One pixel of ITU-R BT.601 studio-range YCbCr as RGB, in 16.16 fixed point.
void YuvToRgb(int y, int u, int v, std::uint8_t* rgb) {
    const int c = (y - 16) * 76309;
    const int d = u - 128;
    const int e = v - 128;
    rgb[0] = Clamp((c + 104597 * e + 32768) >> 16);
    rgb[1] = Clamp((c - 25675 * d - 53279 * e + 32768) >> 16);
    rgb[2] = Clamp((c + 132201 * d + 32768) >> 16);
}

// Pairs of pixels share their chroma: YUY2 holds Y0 U Y1 V, UYVY holds U Y0 V Y1. A last pixel
// without its pair's chroma (an odd pixel count) is shown grey at its brightness.
void Yuv422ToRgb(const std::uint8_t* in, std::size_t pixels, bool uyvy, std::uint8_t* out) {
    const int y0 = uyvy ? 1 : 0, y1 = uyvy ? 3 : 2, u = uyvy ? 0 : 1, v = uyvy ? 2 : 3;
    std::size_t i = 0;
    for (; i + 1 < pixels; i += 2, in += 4, out += 6) {
        YuvToRgb(in[y0], in[u], in[v], out);
        YuvToRgb(in[y1], in[u], in[v], out + 3);
    }
    if (i < pixels)
        YuvToRgb(in[uyvy ? 1 : 0], 128, 128, out);
}

void BgrToRgb(const std::uint8_t* in, std::size_t pixels, std::uint8_t* out) {
    for (std::size_t i = 0; i < pixels; ++i, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

tyx::reduce::IFilterPtr CreateTessilFilter() {
    return tyx::reduce::IFilterPtr(new CTessilFilter);
}

} // namespace

tyx::SGuid CTessilFilter::classTypeID() {
    // {6B1E0C94-3A7D-4E25-9F08-D2C4715EB3A6}
    return tyx::SGuid(0x6B1E0C94, 0x3A7D, 0x4E25, 0x9F, 0x08, 0xD2, 0xC4, 0x71, 0x5E, 0xB3, 0xA6);
}

std::uint64_t CTessilFilter::ImageBytes(const tyx::SGuid& type, std::uint16_t width, std::uint16_t height) {
    const std::uint64_t pixels = std::uint64_t(width) * height;
    switch (TessilLayoutOf(type)) {
    case ETessilLayout::counts:
    case ETessilLayout::yuy2:
    case ETessilLayout::uyvy:
        return 2 * pixels;
    case ETessilLayout::bgr:
        return 3 * pixels;
    case ETessilLayout::none:
        break;
    }
    return 0;
}

bool CTessilFilter::HasPixels(const tyx::SGuid& type) const {
    return TessilLayoutOf(type) == ETessilLayout::counts;
}

bool CTessilFilter::GetPixels(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                              std::uint16_t height, std::uint32_t frameBytes, const void*& pixels,
                              std::uint32_t& stride) const {
    const std::uint64_t need = ImageBytes(type, width, height);
    if (!frame || !HasPixels(type) || need == 0 || frameBytes < need)
        return false;
    pixels = frame;
    stride = 2u * width;
    return true;
}

bool CTessilFilter::StoreFrame(const void* packet, std::uint32_t packetBytes, const tyx::SGuid& type,
                               std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                               std::uint32_t index, void* destination, std::uint32_t destinationBytes) const {
    const std::uint64_t image = ImageBytes(type, width, height);
    const std::uint32_t frames = framesPerPacket ? framesPerPacket : 1;
    if (!packet || !destination || image == 0 || index >= frames)
        return false;
    const std::uint64_t each = packetBytes / frames;
    const std::uint64_t copy = std::min<std::uint64_t>(each, destinationBytes);
    if (copy < image)
        return false;
    std::memcpy(destination, static_cast<const std::uint8_t*>(packet) + index * each, copy);
    return true;
}

bool CTessilFilter::ParsePreset(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                                std::uint16_t height, std::uint32_t frameBytes, std::uint8_t& preset) const {
    const std::uint64_t need = ImageBytes(type, width, height);
    if (!frame || need == 0 || frameBytes < need)
        return false;
    preset = 0;
    return true;
}

bool CTessilFilter::ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                               std::uint16_t height, std::uint32_t frameBytes,
                               const tyx::STypedData& destination, tyx::reduce::CReduceObjectArray&,
                               std::uint8_t& preset) const {
    if (!ParsePreset(frame, type, width, height, frameBytes, preset))
        return false;
    if (destination.empty())
        return true;
    const ETessilLayout layout = TessilLayoutOf(type);
    const tyx::EDataType wanted = layout == ETessilLayout::counts ? tyx::UInt16 : tyx::RGB24;
    if (destination.type != wanted)
        return false;
    const std::size_t pixels = std::size_t(width) * height;
    const auto* in = static_cast<const std::uint8_t*>(frame);
    auto* out = destination.as<std::uint8_t>();
    switch (layout) {
    case ETessilLayout::counts:
        std::memcpy(out, in, 2 * pixels);
        break;
    case ETessilLayout::yuy2:
    case ETessilLayout::uyvy:
        Yuv422ToRgb(in, pixels, layout == ETessilLayout::uyvy, out);
        break;
    case ETessilLayout::bgr:
        BgrToRgb(in, pixels, out);
        break;
    case ETessilLayout::none:
        return false;
    }
    return true;
}

const void* CTessilFilter::PixelsInPlace(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                                         std::uint16_t height, std::uint32_t frameBytes) const {
    const std::uint64_t need = ImageBytes(type, width, height);
    return frame && HasPixels(type) && need != 0 && frameBytes >= need ? frame : nullptr;
}

bool RegisterTessilFilter() {
    tyx::TArray<tyx::SGuid> types;
    for (const tyx::SGuid& type :
         {guidTessilF7M0, guidTessilFNM0, guidTessilGIGE, guidTessilUYVY, guidTessilYUY2, guidTessilBGR8})
        types.push_back(type);
    return tyx::reduce::filterFactory().Register("Tessil", CTessilFilter::classTypeID(), &CreateTessilFilter,
                                                 types);
}

} // namespace tyx::cam
