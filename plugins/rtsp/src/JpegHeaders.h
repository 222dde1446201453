#pragma once
// The JPEG headers that an RTP JPEG receiver puts before the scan data it receives: quantization
// tables from the Q factor, and SOI, DQT, DRI, SOF0, DHT and SOS segments with the standard
// Huffman tables. Tables are 64 bytes in the order of the DQT segment (zigzag).
#include <cstddef>
#include <cstdint>

namespace tyx::cam {

// Headers without DRI are 605 bytes, with DRI 611.
inline constexpr std::size_t kJpegHeaderBytes = 605;
inline constexpr std::size_t kJpegHeaderBytesWithDri = 611;

// The luminance and chrominance tables of a Q factor below 128 (1 to 99; other values are
// limited to that range), in zigzag order.
void MakeJpegTables(int q, std::uint8_t* luma, std::uint8_t* chroma);

// Writes the headers to out (room for kJpegHeaderBytesWithDri) and answers their length. Type 0
// samples the first component 2×1, every other type 2×2; width and height are in pixels; a DRI
// segment is written only for a non-zero restart interval.
std::size_t MakeJpegHeaders(std::uint8_t* out, int type, int width, int height, const std::uint8_t* luma,
                            const std::uint8_t* chroma, std::uint16_t restartInterval);

} // namespace tyx::cam
