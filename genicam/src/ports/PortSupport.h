#pragma once
// Helpers shared by the register ports: the zeroed working buffer of a transaction, big-endian
// fields, and the folder of cached camera XML files.
#include "tyx/Exceptions.h"
#include "tyx/Memory.h"
#include "tyx/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tyx::cam::gic::ports {

// The smallest power of two not below bytes.
inline std::size_t RoundUpPow2(std::size_t bytes) {
    std::size_t n = 1;
    while (n < bytes)
        n <<= 1;
    return n;
}

// A zeroed block from the core library's allocator, freed on every way out. Raises the core
// library's allocation failure when the block cannot be had.
class CWorkBuffer {
public:
    explicit CWorkBuffer(std::size_t bytes) : m_size(RoundUpPow2(bytes)) {
        m_data = static_cast<std::uint8_t*>(tyx::Alloc(m_size));
        if (!m_data)
            tyx::ThrowBadAllocException();
        std::memset(m_data, 0, m_size);
    }
    ~CWorkBuffer() { tyx::Free(m_data); }
    CWorkBuffer(const CWorkBuffer&) = delete;
    CWorkBuffer& operator=(const CWorkBuffer&) = delete;

    std::uint8_t* data() { return m_data; }
    std::size_t size() const { return m_size; }
    std::uint8_t& operator[](std::size_t i) { return m_data[i]; }

private:
    std::size_t m_size;
    std::uint8_t* m_data;
};

inline void PutBE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
inline std::uint16_t GetBE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline void PutBE32(std::uint8_t* p, std::uint32_t v) {
    PutBE16(p, static_cast<std::uint16_t>(v >> 16));
    PutBE16(p + 2, static_cast<std::uint16_t>(v));
}
inline std::uint32_t GetBE32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(GetBE16(p)) << 16) | GetBE16(p + 2);
}
inline void PutBE64(std::uint8_t* p, std::uint64_t v) {
    PutBE32(p, static_cast<std::uint32_t>(v >> 32));
    PutBE32(p + 4, static_cast<std::uint32_t>(v));
}
inline std::uint64_t GetBE64(const std::uint8_t* p) {
    return (static_cast<std::uint64_t>(GetBE32(p)) << 32) | GetBE32(p + 4);
}
inline void PutLE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline std::uint16_t GetLE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline void PutLE32(std::uint8_t* p, std::uint32_t v) {
    PutLE16(p, static_cast<std::uint16_t>(v));
    PutLE16(p + 2, static_cast<std::uint16_t>(v >> 16));
}
inline std::uint32_t GetLE32(const std::uint8_t* p) {
    return GetLE16(p) | (static_cast<std::uint32_t>(GetLE16(p + 2)) << 16);
}

// <GenICam cache root>/cameras, created with its parents when it is not a directory yet.
tyx::CString CameraCacheDir();

} // namespace tyx::cam::gic::ports
