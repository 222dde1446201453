#include "MjlsAssembler.h"

#include <cstring>

namespace tyx::cam {

bool CMjlsAssembler::IsFrameStart(const std::uint8_t* payload, std::size_t size) const {
    static constexpr std::uint8_t kStart[] = {0xFF, 0xD8, 0xFF, 0xF7};
    return size >= 8 && std::memcmp(payload + 4, kStart, sizeof kStart) == 0;
}

bool CMjlsAssembler::Append(const std::uint8_t* payload, std::size_t size, bool) {
    if (size > kMaxFrameBytes - m_size)
        return false;
    Reserve(m_size + size);
    if (size)
        std::memcpy(buffer() + m_size, payload, size);
    m_size += size;
    return true;
}

} // namespace tyx::cam
