#include "MjpgAssembler.h"

#include "JpegHeaders.h"
#include "tyx/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace tyx::cam {

namespace {
constexpr std::size_t kMainHeader = 8;
constexpr std::size_t kRestartHeader = 4;
constexpr std::size_t kTableHeader = 4;
// Two 8-bit tables; any other length (16-bit tables, a single table) is not taken.
constexpr std::size_t kTableBytes = 128;
constexpr std::size_t kMinimumBuffer = 2048;

std::uint32_t FragmentOffset(const std::uint8_t* payload) {
    return tyx::LoadBE32(payload) & 0xFFFFFFu;
}
bool HasRestartHeader(const std::uint8_t* payload) {
    return payload[4] >= 64 && payload[4] <= 127;
}
bool HasTables(const std::uint8_t* payload) {
    return FragmentOffset(payload) == 0 && payload[5] >= 128;
}
} // namespace

bool CMjpgAssembler::Readable(const std::uint8_t* payload, std::size_t size) const {
    if (size < kMainHeader)
        return false;
    std::size_t header = kMainHeader + (HasRestartHeader(payload) ? kRestartHeader : 0);
    if (!HasTables(payload))
        return size >= header;
    if (size < header + kTableHeader)
        return false;
    // A table length other than 128 is read, then abandons the frame in Append.
    const std::size_t tableBytes = tyx::LoadBE16(payload + header + 2);
    return tableBytes != kTableBytes || size >= header + kTableHeader + kTableBytes;
}

bool CMjpgAssembler::IsFrameStart(const std::uint8_t* payload, std::size_t) const {
    return FragmentOffset(payload) == 0;
}

bool CMjpgAssembler::Append(const std::uint8_t* payload, std::size_t size, bool) {
    const std::uint32_t offset = FragmentOffset(payload);
    std::size_t pos = kMainHeader;
    std::uint16_t restartInterval = 0;
    if (HasRestartHeader(payload)) {
        restartInterval = tyx::LoadBE16(payload + pos);
        pos += kRestartHeader;
    }
    if (offset == 0) {
        const int type = payload[4] & ~0x40;
        const int q = payload[5];
        std::uint8_t luma[64];
        std::uint8_t chroma[64];
        if (q >= 128) {
            if (tyx::LoadBE16(payload + pos + 2) != kTableBytes)
                return false;
            pos += kTableHeader;
            std::memcpy(luma, payload + pos, 64);
            std::memcpy(chroma, payload + pos + 64, 64);
            pos += kTableBytes;
        } else {
            MakeJpegTables(q, luma, chroma);
        }
        Reserve(kMinimumBuffer);
        const int width = payload[6] != 0 ? payload[6] * 8 : m_width;
        const int height = payload[7] != 0 ? payload[7] * 8 : m_height;
        m_headerSize = MakeJpegHeaders(buffer(), type, width, height, luma, chroma, restartInterval);
        m_size = std::max(m_size, m_headerSize);
    }
    const std::size_t bytes = size - pos;
    const std::size_t start = m_headerSize + offset;
    Reserve(start + bytes);
    if (bytes)
        std::memcpy(buffer() + start, payload + pos, bytes);
    m_size = std::max(m_size, start + bytes);
    return true;
}

} // namespace tyx::cam
