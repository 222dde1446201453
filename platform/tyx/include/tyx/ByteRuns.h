#pragma once
// Runs of bytes (masks, status) looked at many at a time.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tyx {

namespace detail {
// The OR of the whole eight-byte words from bytes within count, with end set to the first byte
// past them.
inline std::uint64_t OrOfWords(const std::uint8_t* bytes, std::size_t count, std::size_t& end) noexcept {
    std::uint64_t wide = 0;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        wide |= word;
    }
    end = i;
    return wide;
}
} // namespace detail

// The OR of the count bytes from bytes, taken eight at a time as words.
inline std::uint8_t OrOfBytes(const std::uint8_t* bytes, std::size_t count) noexcept {
    std::size_t i = 0;
    const std::uint64_t wide = detail::OrOfWords(bytes, count, i);
    std::uint8_t any = 0;
    for (int shift = 0; shift < 64; shift += 8)
        any |= std::uint8_t(wide >> shift);
    for (; i < count; ++i)
        any |= bytes[i];
    return any;
}

// Whether any of the count bytes from bytes is non-zero: a set byte leaves the OR of the words
// non-zero, so that the words need no folding into a byte.
inline bool AnyByteSet(const std::uint8_t* bytes, std::size_t count) noexcept {
    std::size_t i = 0;
    std::uint64_t wide = detail::OrOfWords(bytes, count, i);
    for (; i < count; ++i)
        wide |= bytes[i];
    return wide != 0;
}

} // namespace tyx
