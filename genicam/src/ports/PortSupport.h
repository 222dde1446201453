#pragma once
// Helpers shared by the register ports: the zeroed working buffer of a transaction and the folder
// of cached camera XML files. Their fields go through tyx/ByteOrder.h.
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

// <GenICam cache root>/cameras, created with its parents when it is not a directory yet.
tyx::CString CameraCacheDir();

} // namespace tyx::cam::gic::ports
