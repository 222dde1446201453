#pragma once
// The frame colouring by the colour table, sixteen pixels at a time, built for processors with AVX2
// (ColourAvx2.cpp is compiled for it alone and called only where UseAvx2Bins() of BinsAvx2.h
// holds). Internal to the pipeline library.
#include <cstddef>
#include <cstdint>

namespace tyx::ir::detail {

// The first pixels of a row of width pixels by the colour table: pixel x takes the three first
// bytes of words[start * 32 + tint], its start index[x], or 256 where iso (one isotherm's mask
// row, or null) is set, its tint status[x] & 31 (0 without status). Sixteen pixels at a time: each
// pixel is a four-byte store, whose fourth byte the next pixel's store overwrites, so the sixteenth
// writes the first byte after the sixteen, which the caller writes again; where the sixteen end the
// row, the sixteenth is three bytes, so that nothing lands past the row. Returns the first pixel not
// written (width where the row is a whole number of sixteens).
std::size_t ColourRowAvx2(std::uint8_t* out, const std::uint8_t* index, const std::uint8_t* status,
                          const std::uint8_t* iso, std::size_t width, const std::uint32_t* words) noexcept;

} // namespace tyx::ir::detail
