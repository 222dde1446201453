#pragma once
// The AVI writer's pixel order: rows of RGB pixels as the BGR rows of a 24-bit bitmap.
#include <cstddef>
#include <cstdint>

// dst[3x..3x+2] = src[3x+2], src[3x+1], src[3x] for x in [0, width). Chooses the vector loop
// where the processor offers it; every path stores the same bytes.
void RgbRowToBgr(const std::uint8_t* src, std::uint8_t* dst, int width);
// The portable loop alone, the reference the vector loop is held to.
void RgbRowToBgrPortable(const std::uint8_t* src, std::uint8_t* dst, int width);

// The rows of a picture of width × height RGB pixels (stride bytes from one row to the next) as
// the bottom-up BGR rows of a frame: frame row y, rowSize bytes from the previous one in dst, is
// picture row height − 1 − y. A large frame's rows are converted in bands on several threads;
// the frame is whole when the call returns.
void RgbPictureToBgrFrame(const std::uint8_t* picture, std::ptrdiff_t stride, int width, int height,
                          std::uint8_t* dst, std::size_t rowSize);
// Frame rows [first, last) of the same frame, on the calling thread: for a caller that hands the
// bands out itself.
void RgbPictureToBgrRows(const std::uint8_t* picture, std::ptrdiff_t stride, int width, int height,
                         std::uint8_t* dst, std::size_t rowSize, int first, int last);
// The frame rows of one band: about 64 KiB of rows of rowSize bytes, at least one row. A task
// that converts a band costs far more than handing it out, and a frame of a megabyte spreads
// over several threads.
int BgrBandRows(std::size_t rowSize);
