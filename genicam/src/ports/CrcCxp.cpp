// The CoaXPress CRC over the standard table of the reflected polynomial 0xEDB88320.
#include "tyx/cam/gic/CoaXPressPort.h"

#include <array>
#include <cstdint>

namespace tyx::cam::gic {

namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcCxpTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> gCrcCxpTable = MakeCrcCxpTable();

} // namespace

unsigned int InitCrcCxp() {
    return 0xFFFFFFFFu;
}

unsigned int UpdateCrcCxp(unsigned int crc, const void* data, unsigned int length) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (unsigned int i = 0; i < length; ++i)
        crc = (crc >> 8) ^ gCrcCxpTable[(crc ^ p[i]) & 0xFF];
    return crc;
}

unsigned int FiniCrcCxp(unsigned int crc) {
    return __builtin_bswap32(crc);
}

unsigned int CalcCrcCxp(const void* data, unsigned int length) {
    return FiniCrcCxp(UpdateCrcCxp(InitCrcCxp(), data, length));
}

} // namespace tyx::cam::gic
