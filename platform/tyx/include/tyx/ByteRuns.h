#pragma once
// Runs of bytes (masks, status) looked at many at a time.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// non-zero, so that the words need no folding into a byte. Where the processor has SSE2, sixteen
// bytes go to a load first.
inline bool AnyByteSet(const std::uint8_t* bytes, std::size_t count) noexcept {
    std::size_t i = 0;
#if defined(__SSE2__)
    if (count >= 16) {
        __m128i any = _mm_setzero_si128();
        for (; i + 16 <= count; i += 16)
            any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF)
            return true;
    }
#endif
    std::size_t words = 0;
    std::uint64_t wide = detail::OrOfWords(bytes + i, count - i, words);
    i += words;
    for (; i < count; ++i)
        wide |= bytes[i];
    return wide != 0;
}

} // namespace tyx
