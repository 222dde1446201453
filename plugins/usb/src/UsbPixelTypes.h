#pragma once
// The eight pixel types the plug-in registers, in its order, as rows of the shared table of the
// plug-ins' common folder, and the UVC formats that stream them.
#include "PixelTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>

// clang-format off
#define TYX_USB_PIXEL_TYPES(ROW) \
    TYX_PIXEL_TYPE_F7M0(ROW)     \
    TYX_PIXEL_TYPE_F7M2(ROW)     \
    TYX_PIXEL_TYPE_UYVY(ROW)     \
    TYX_PIXEL_TYPE_YUY2(ROW)     \
    TYX_PIXEL_TYPE_F7M3(ROW)     \
    TYX_PIXEL_TYPE_Y800(ROW)     \
    TYX_PIXEL_TYPE_MJLS(ROW)     \
    TYX_PIXEL_TYPE_MJPG(ROW)
// clang-format on

namespace tyx::cam::priv {

#define TYX_USB_PIXEL_TYPE_COUNT(...) +1
constexpr std::size_t kUsbPixelTypeCount = 0 TYX_USB_PIXEL_TYPES(TYX_USB_PIXEL_TYPE_COUNT);
#undef TYX_USB_PIXEL_TYPE_COUNT

std::array<common::SPixelTypeRow, kUsbPixelTypeCount> UsbPixelTypes();
void RegisterUsbPixelTypes();

// One recognised UVC format: its descriptor GUID and the pixel type it streams.
struct SUvcFormat {
    std::uint8_t guid[16];
    tyx::SGuid pixelType;
};

// The recognised formats: "Y800", "YUY2", "UYVY", "MJPG", "MJLS", "F7M0", "F7M2", "F7M3".
const SUvcFormat* UvcFormats(std::size_t& count);
// The pixel type a descriptor GUID streams; false for a format the plug-in does not know.
bool PixelTypeOfUvcGuid(const std::uint8_t guid[16], tyx::SGuid& pixelType);
// The descriptor GUID a pixel type is asked for with: a recognised format's, otherwise the pixel
// type's own identifier.
void UvcGuidOfPixelType(const tyx::SGuid& pixelType, std::uint8_t guid[16]);

} // namespace tyx::cam::priv
