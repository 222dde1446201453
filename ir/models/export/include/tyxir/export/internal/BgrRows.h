#pragma once
// The AVI writer's pixel order: rows of RGB pixels as the BGR rows of a 24-bit bitmap.
#include <cstdint>

// dst[3x..3x+2] = src[3x+2], src[3x+1], src[3x] for x in [0, width). Chooses the vector loop
// where the processor offers it; every path stores the same bytes.
void RgbRowToBgr(const std::uint8_t* src, std::uint8_t* dst, int width);
// The portable loop alone, the reference the vector loop is held to.
void RgbRowToBgrPortable(const std::uint8_t* src, std::uint8_t* dst, int width);
