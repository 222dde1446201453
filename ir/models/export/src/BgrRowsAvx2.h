#pragma once
// The vector loop of the BGR rows, built for AVX2 processors (BgrRowsAvx2.cpp).
#include <cstdint>

// Converts the first pixels of the row and answers how many: every pixel but a tail of fewer
// than six, which the caller converts.
int RgbRowToBgrAvx2(const std::uint8_t* src, std::uint8_t* dst, int width) noexcept;
