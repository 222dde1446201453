#pragma once
// The nineteen pixel types of the Corvath plug-in, in the order its entry registers them: the
// shared transport formats (PixelTypes.h of the plug-ins' common folder) at their places, and the
// family types that the controllers pick a device's video format by and report for their frames.
// The three Wendrik types are registered only; nothing of this plug-in uses them.
//
// "Tessil BGR (24-bit)" keeps two bytes per pixel below its three-byte parent "BGR8": the
// controllers and the frame filters size its frames by that figure.
#include "PixelTypes.h"

#include <array>

// clang-format off
#define TYX_CORVATH_PIXEL_TYPES(ROW)                                                                                      \
    TYX_PIXEL_TYPE_F7M0(ROW)                                                                                               \
    TYX_PIXEL_TYPE_F7M2(ROW)                                                                                               \
    TYX_PIXEL_TYPE_F7M3(ROW)                                                                                               \
    TYX_PIXEL_TYPE_UYVY(ROW)                                                                                               \
    TYX_PIXEL_TYPE_YUY2(ROW)                                                                                               \
    TYX_PIXEL_TYPE_Y800(ROW)                                                                                               \
    TYX_PIXEL_TYPE_BGR8(ROW)                                                                                               \
    ROW(guidTessilF7M0, "Tessil IR (F7M0)", 0x49D1751776ECF27Cull, 0x9D403499428CD0AEull, 2, tyx::UInt16, guidF7M0)          \
    ROW(guidTessilFNM0, "Tessil IR (FNM0)", 0x409CB45CE97ED85Full, 0xD0A993E4680585B6ull, 2, tyx::UInt16, guidF7M0)          \
    ROW(guidTessilGIGE, "Tessil IR (GigE)", 0x45DEB76D3874994Eull, 0x9BB19363F45C1A87ull, 2, tyx::UInt16, guidF7M0)          \
    ROW(guidTessilUYVY, "Tessil YUV (UYVY)", 0x4E5C6E284030E1B1ull, 0x4AA5F64AE516F788ull, 2, tyx::RGB24, guidUYVY)          \
    ROW(guidTessilYUY2, "Tessil YUV (YUY2)", 0x49F276B6DDBF6368ull, 0xD3AF1574C46C20A3ull, 2, tyx::RGB24, guidYUY2)          \
    ROW(guidTessilBGR8, "Tessil BGR (24-bit)", 0x43415794036DA1C3ull, 0xD5DF52ABEE5DC18Bull, 2, tyx::RGB24, guidBGR8)        \
    ROW(guidWendrikF7M2, "Wendrik IR (F7M2)", 0x45EAE50507C06B52ull, 0x9C51F0E5C973F585ull, 2, tyx::UInt16, guidF7M2)        \
    ROW(guidWendrikF7M3, "Wendrik Screen (F7M3)", 0x4CBC5FEFB9A7A170ull, 0xD7569F4BB8E6E496ull, 2, tyx::RGB24, guidF7M3)     \
    ROW(guidWendrikUYVY, "Wendrik YUV (UYVY)", 0x4A7B288C4C264D2Aull, 0xFECD9586E1A9A4A9ull, 2, tyx::RGB24, guidUYVY)        \
    ROW(guidTessilGIGEFlip, "Tessil IR (GigE, Flipped)", 0x411DFC6BB3E83B04ull, 0x8208C885862583B8ull, 2, tyx::UInt16, guidF7M0) \
    TYX_PIXEL_TYPE_MJLS(ROW)                                                                                               \
    TYX_PIXEL_TYPE_MJPG(ROW)
// clang-format on

namespace tyx::cam {

// Every row's identifier under its name; the shared rows' constants equal those of the common
// table, which they are made from.
#define TYX_CORVATH_PIXEL_TYPE_CONSTANT(constant, name, first, second, bytes, type, parent)                  \
    inline constexpr tyx::SGuid constant = tyx::SGuid::FromWords(first, second);
TYX_CORVATH_PIXEL_TYPES(TYX_CORVATH_PIXEL_TYPE_CONSTANT)
#undef TYX_CORVATH_PIXEL_TYPE_CONSTANT

#define TYX_CORVATH_PIXEL_TYPE_COUNT(...) +1
inline constexpr int kCorvathPixelTypeCount = 0 TYX_CORVATH_PIXEL_TYPES(TYX_CORVATH_PIXEL_TYPE_COUNT);
#undef TYX_CORVATH_PIXEL_TYPE_COUNT

// The rows as data, in registration order.
std::array<common::SPixelTypeRow, kCorvathPixelTypeCount> CorvathPixelTypes();

// Registers every row in table order; the results are not looked at: a type that another plug-in
// registered first stays as that plug-in made it, from the same shared table.
void RegisterCorvathPixelTypes();

} // namespace tyx::cam
