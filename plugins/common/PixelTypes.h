#pragma once
// The pixel types that several camera plug-ins register: the transport-level formats of the
// Corvath platform's video streams and the two Quelm formats, shared by the RTSP, USB and Corvath
// plug-ins. Whichever plug-in loads first creates them, so every plug-in takes them from this one
// table and the first registration is the same whichever it is (docs/formats/pixel-types.md).
//
// Each row is a macro of its own, so that a plug-in's table can name the shared rows at their
// places among its own rows:
//     ROW(constant, name, first word, second word, bytes per pixel, sample type, parent)
// The identifier is the GUID's 16 bytes read as two little-endian 64-bit words
// (tyx::SGuid::FromWords); a parent is a core constant or the constant of an earlier row. "Y800"
// carries two bytes per pixel, as every plug-in has always registered it.
#include "tyx/DataType.h"
#include "tyx/Pixel.h"
#include "tyx/String.h"

// clang-format off
#define TYX_PIXEL_TYPE_F7M0(ROW) ROW(guidF7M0, "F7M0", 0x459903B344ACBC8Cull, 0xF8BBC4D5DA1484B7ull, 2, tyx::UInt16, tyx::pixelGrayscale)
#define TYX_PIXEL_TYPE_F7M2(ROW) ROW(guidF7M2, "F7M2", 0x46E83F5CF5143BE1ull, 0x90990A2ABCE5B799ull, 2, tyx::UInt16, tyx::pixelGrayscale)
#define TYX_PIXEL_TYPE_F7M3(ROW) ROW(guidF7M3, "F7M3", 0x41A43BCF6AAAF0FAull, 0x001CFA7BE1EE2E84ull, 2, tyx::RGB24, tyx::pixelRoot)
#define TYX_PIXEL_TYPE_UYVY(ROW) ROW(guidUYVY, "UYVY", 0x4193C4F6BB8A3D05ull, 0x86E897E7D90898B1ull, 2, tyx::RGB24, tyx::pixelRoot)
#define TYX_PIXEL_TYPE_YUY2(ROW) ROW(guidYUY2, "YUY2", 0x41CB741788DF0B84ull, 0x20D62353582F499Bull, 2, tyx::RGB24, tyx::pixelRoot)
#define TYX_PIXEL_TYPE_YVYU(ROW) ROW(guidYVYU, "YVYU", 0x4F6845C6BA6665B6ull, 0xA3764788772D9EADull, 2, tyx::RGB24, tyx::pixelRoot)
#define TYX_PIXEL_TYPE_YUYV(ROW) ROW(guidYUYV, "YUYV", 0x4ADD9BFF296020A9ull, 0x35FC853ECA746397ull, 2, tyx::RGB24, tyx::pixelRoot)
#define TYX_PIXEL_TYPE_Y800(ROW) ROW(guidY800, "Y800", 0x48C74584327F8ED5ull, 0xB8D46C3726E3B19Full, 2, tyx::RGB24, tyx::pixelRoot)
#define TYX_PIXEL_TYPE_BGR8(ROW) ROW(guidBGR8, "BGR8", 0x4676EBB45BA4C88Bull, 0x36EBF60F5CFCE488ull, 3, tyx::RGB24, tyx::pixelRoot)
#define TYX_PIXEL_TYPE_MJLS(ROW) ROW(guidMJLSIR, "Quelm IR (MJLS)", 0x4C3140C0ADA2658Eull, 0xF69F16B86776449Cull, 2, tyx::UInt16, guidF7M0)
#define TYX_PIXEL_TYPE_MJPG(ROW) ROW(guidMJPGScreen, "Quelm Screen (MJPG)", 0x4D4D81B9BD7EEE6Eull, 0x1BD9D6990CD495A7ull, 3, tyx::RGB24, tyx::pixelRoot)
// clang-format on

// Every shared row, in the order the plug-ins register them.
#define TYX_SHARED_PIXEL_TYPES(ROW)                                                                          \
    TYX_PIXEL_TYPE_F7M0(ROW)                                                                                 \
    TYX_PIXEL_TYPE_F7M2(ROW)                                                                                 \
    TYX_PIXEL_TYPE_F7M3(ROW)                                                                                 \
    TYX_PIXEL_TYPE_UYVY(ROW)                                                                                 \
    TYX_PIXEL_TYPE_YUY2(ROW)                                                                                 \
    TYX_PIXEL_TYPE_YVYU(ROW)                                                                                 \
    TYX_PIXEL_TYPE_YUYV(ROW)                                                                                 \
    TYX_PIXEL_TYPE_Y800(ROW)                                                                                 \
    TYX_PIXEL_TYPE_BGR8(ROW)                                                                                 \
    TYX_PIXEL_TYPE_MJLS(ROW)                                                                                 \
    TYX_PIXEL_TYPE_MJPG(ROW)

namespace tyx::cam::common {

// One row as data, for registration and for tests that sweep a table.
struct SPixelTypeRow {
    tyx::SGuid guid;
    const char* name;
    unsigned char bytesPerPixel;
    tyx::EDataType dataType;
    tyx::SGuid parent;
};

// Enters the row into the process-wide pixel-type tree; a type known already stays as it is.
inline bool RegisterPixelTypeRow(const SPixelTypeRow& row) {
    return tyx::RegisterPixelType(row.guid, tyx::CString(row.name), row.bytesPerPixel, row.dataType,
                                  row.parent);
}

#define TYX_SHARED_PIXEL_TYPE_CONSTANT(constant, name, first, second, bytes, type, parent)                   \
    inline constexpr tyx::SGuid constant = tyx::SGuid::FromWords(first, second);
TYX_SHARED_PIXEL_TYPES(TYX_SHARED_PIXEL_TYPE_CONSTANT)
#undef TYX_SHARED_PIXEL_TYPE_CONSTANT

} // namespace tyx::cam::common
