// The plug-in's pixel types and the UVC formats behind them.
#include "UsbPixelTypes.h"

#include <cstring>

namespace tyx::cam::priv {

namespace {

// A FourCC format's GUID: the four characters, then the fixed tail of the USB Video Class
// standard; MJPEG's GUID is the four characters followed by zeros.
constexpr SUvcFormat FourCC(const char (&code)[5], const tyx::SGuid& pixelType, bool zeroTail = false) {
    SUvcFormat f{{static_cast<std::uint8_t>(code[0]), static_cast<std::uint8_t>(code[1]),
                  static_cast<std::uint8_t>(code[2]), static_cast<std::uint8_t>(code[3]), 0x00, 0x00, 0x10,
                  0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71},
                 pixelType};
    if (zeroTail)
        for (int i = 4; i < 16; ++i)
            f.guid[i] = 0;
    return f;
}

const SUvcFormat kFormats[] = {
    FourCC("Y800", common::guidY800),   FourCC("YUY2", common::guidYUY2),
    FourCC("UYVY", common::guidUYVY),   FourCC("MJPG", common::guidMJPGScreen, true),
    FourCC("MJLS", common::guidMJLSIR), FourCC("F7M0", common::guidF7M0),
    FourCC("F7M2", common::guidF7M2),   FourCC("F7M3", common::guidF7M3),
};

} // namespace

std::array<common::SPixelTypeRow, kUsbPixelTypeCount> UsbPixelTypes() {
#define TYX_USB_PIXEL_TYPE_ROW(constant, name, first, second, bytes, type, parent)                           \
    common::SPixelTypeRow{common::constant, name, bytes, type, parent},
    using namespace common;
    return {{TYX_USB_PIXEL_TYPES(TYX_USB_PIXEL_TYPE_ROW)}};
#undef TYX_USB_PIXEL_TYPE_ROW
}

void RegisterUsbPixelTypes() {
    for (const common::SPixelTypeRow& row : UsbPixelTypes())
        common::RegisterPixelTypeRow(row);
}

const SUvcFormat* UvcFormats(std::size_t& count) {
    count = sizeof(kFormats) / sizeof(kFormats[0]);
    return kFormats;
}

bool PixelTypeOfUvcGuid(const std::uint8_t guid[16], tyx::SGuid& pixelType) {
    for (const SUvcFormat& f : kFormats) {
        if (std::memcmp(f.guid, guid, 16) == 0) {
            pixelType = f.pixelType;
            return true;
        }
    }
    return false;
}

void UvcGuidOfPixelType(const tyx::SGuid& pixelType, std::uint8_t guid[16]) {
    for (const SUvcFormat& f : kFormats) {
        if (f.pixelType == pixelType) {
            std::memcpy(guid, f.guid, 16);
            return;
        }
    }
    std::memcpy(guid, &pixelType, 16);
}

} // namespace tyx::cam::priv
