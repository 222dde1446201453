#pragma once
// The per-pixel arithmetic of the RGB to I420 conversion: fixed point with 13 fraction bits
// (BT.601 studio range), the sums clamped at the top only, as no colour can drive them below the
// range. Included by YuvConversion.cpp and by YuvConversionAvx2.cpp, which compiles the same row
// loop for AVX2; the functions have internal linkage, so neither file's machine code can stand
// in for the other's. Internal to the movie library.
#include <cstdint>

namespace tyx::ir::yuv {

// The row loop compiled for AVX2, called only where the processor has it.
void ConvertRowAvx2(const std::uint8_t* rgb, int w, std::uint8_t* scratch, unsigned char* luma,
                    std::uint8_t* u, std::uint8_t* v);

namespace {

inline int LumaOf(int r, int g, int b) {
    const int s = 2104 * r + 4130 * g + 802 * b;
    return s >= 1789952 ? 235 : (s + 135168) >> 13;
}
inline int BlueDifferenceOf(int r, int g, int b) {
    const int s = -1214 * r - 2384 * g + 3598 * b + 1052672;
    return s >= 1966080 ? 240 : s >> 13;
}
inline int RedDifferenceOf(int r, int g, int b) {
    const int s = 3598 * r - 3013 * g - 585 * b + 1052672;
    return s >= 1966080 ? 240 : s >> 13;
}

// The luma and the two colour differences of every pixel of one picture row. The interleaved
// bytes are first split into planes (scratch, 3 × w bytes), over which the arithmetic runs in
// plain loops that the compiler turns into vector code.
inline void ConvertRow(const std::uint8_t* rgb, int w, std::uint8_t* scratch, unsigned char* __restrict luma,
                       std::uint8_t* __restrict u, std::uint8_t* __restrict v) {
    std::uint8_t* __restrict red = scratch;
    std::uint8_t* __restrict green = red + w;
    std::uint8_t* __restrict blue = green + w;
    for (int x = 0; x < w; ++x) {
        red[x] = rgb[3 * x];
        green[x] = rgb[3 * x + 1];
        blue[x] = rgb[3 * x + 2];
    }
    for (int x = 0; x < w; ++x)
        luma[x] = static_cast<unsigned char>(LumaOf(red[x], green[x], blue[x]));
    for (int x = 0; x < w; ++x)
        u[x] = static_cast<std::uint8_t>(BlueDifferenceOf(red[x], green[x], blue[x]));
    for (int x = 0; x < w; ++x)
        v[x] = static_cast<std::uint8_t>(RedDifferenceOf(red[x], green[x], blue[x]));
}

} // namespace

} // namespace tyx::ir::yuv
