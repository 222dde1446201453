#pragma once
// Runs of bytes (masks, status) looked at many at a time.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tyx {

// The OR of the count bytes from bytes, taken eight at a time as words.
inline std::uint8_t OrOfBytes(const std::uint8_t* bytes, std::size_t count) noexcept {
    std::uint64_t wide = 0;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        wide |= word;
    }
    std::uint8_t any = 0;
    for (int shift = 0; shift < 64; shift += 8)
        any |= std::uint8_t(wide >> shift);
    for (; i < count; ++i)
        any |= bytes[i];
    return any;
}

// Whether any of the count bytes from bytes is non-zero.
inline bool AnyByteSet(const std::uint8_t* bytes, std::size_t count) noexcept {
    return OrOfBytes(bytes, count) != 0;
}

} // namespace tyx
