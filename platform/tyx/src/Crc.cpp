#include "tyx/Crc.h"

#include <array>
#include <zlib.h>

namespace tyx {
namespace {

constexpr std::array<std::uint16_t, 256> makeCrc16Table() noexcept {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t r = static_cast<std::uint16_t>(i << 8);
        for (int b = 0; b < 8; ++b)
            r = static_cast<std::uint16_t>((r & 0x8000) ? (r << 1) ^ 0x1021 : (r << 1));
        table[i] = r;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kCrc16Table = makeCrc16Table();

} // namespace

std::uint32_t CalcCRC32(const void* data, std::size_t bytes, std::uint32_t crc) noexcept {
    if (!data)
        return crc;
    const auto* p = static_cast<const Bytef*>(data);
    uLong c = crc;
    // zlib takes at most a uInt per call.
    while (bytes > 0) {
        const uInt n = bytes > 0x40000000u ? 0x40000000u : static_cast<uInt>(bytes);
        c = crc32(c, p, n);
        p += n;
        bytes -= n;
    }
    return static_cast<std::uint32_t>(c);
}

std::uint32_t CombineCRC32(std::uint32_t first, std::uint32_t second, std::uint64_t secondBytes) noexcept {
    return static_cast<std::uint32_t>(crc32_combine64(first, second, static_cast<z_off64_t>(secondBytes)));
}

std::uint16_t CalcBlockCRC16(const void* data, std::size_t bytes, std::uint16_t crc) noexcept {
    if (!data)
        return crc;
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < bytes; ++i)
        crc = static_cast<std::uint16_t>((crc << 8) ^ kCrc16Table[((crc >> 8) ^ p[i]) & 0xFF]);
    return crc;
}

} // namespace tyx
