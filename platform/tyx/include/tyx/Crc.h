#pragma once
// Block checksums of the core library.
//
// CalcCRC32 is zlib's CRC-32 (the IEEE 802.3 polynomial, reflected, initial value and final
// complement as in zip and PNG files): the CRC of "123456789" is 0xCBF43926. A running CRC is
// continued by passing the previous result as crc.
//
// CalcBlockCRC16 is CRC-16/CCITT-FALSE: polynomial 0x1021, initial value 0xFFFF, bits not
// reflected, no final complement; the CRC of "123456789" is 0x29B1. A running CRC is continued
// by passing the previous result as crc. The frame formats that carry it store it as they say
// (for example little-endian).
#include "tyx/Export.h"
#include <cstddef>
#include <cstdint>

namespace tyx {

TYX_EXPORT std::uint32_t CalcCRC32(const void* data, std::size_t bytes, std::uint32_t crc = 0) noexcept;
TYX_EXPORT std::uint32_t CombineCRC32(std::uint32_t first, std::uint32_t second,
                                      std::uint64_t secondBytes) noexcept;

constexpr std::uint16_t kCRC16Initial = 0xFFFF;
TYX_EXPORT std::uint16_t CalcBlockCRC16(const void* data, std::size_t bytes,
                                        std::uint16_t crc = kCRC16Initial) noexcept;

} // namespace tyx
