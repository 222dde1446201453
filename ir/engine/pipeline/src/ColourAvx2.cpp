// Compiled with -mavx2: nothing here may be reached on a processor without it, and nothing here
// is an inline function or template another file could share, so the linker can never pick an
// AVX2 copy for code that runs elsewhere.
#include "ColourAvx2.h"

#include <immintrin.h>

#include <cstring>
#include <type_traits>

namespace tyx::ir::detail {

std::size_t ColourRowAvx2(std::uint8_t* out, const std::uint8_t* index, const std::uint8_t* status,
                          const std::uint8_t* iso, std::size_t width, const std::uint32_t* words) noexcept {
    const __m256i tintBits = _mm256_set1_epi16(31);
    const __m256i isoStart = _mm256_set1_epi16(256);
    const __m256i zero = _mm256_setzero_si256();
    // Sixteen bytes widened to sixteen 16-bit lanes: the entries, at most 257 * 32 - 1, fit them,
    // and half as many vector steps make them as with 32-bit lanes.
    auto sixteen = [](const std::uint8_t* p) {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    };
    // The sixteen pixels from x on; the last pixel's store is three bytes when nothing of the row
    // follows.
    const auto sixteenPixels = [&](std::size_t x, auto endsRow) {
        __m256i start = sixteen(index + x);
        if (iso)
            start = _mm256_blendv_epi8(isoStart, start, _mm256_cmpeq_epi16(sixteen(iso + x), zero));
        __m256i entry = _mm256_slli_epi16(start, 5);
        if (status)
            entry = _mm256_add_epi16(entry, _mm256_and_si256(sixteen(status + x), tintBits));
        // Each entry goes straight from its lane to the address of its look-up: on processors whose
        // stores to the stack reach later plain loads late, that keeps more look-ups in flight than
        // one store of the entries does, and more than a gather of the words. Pixel by pixel in
        // order: each store's fourth byte is the next pixel's first.
        const __m128i low = _mm256_castsi256_si128(entry), high = _mm256_extracti128_si256(entry, 1);
        std::uint8_t* to = out + 3 * x;
        const auto put = [&](int k, int entryOf) { std::memcpy(to + 3 * k, &words[entryOf], 4); };
        put(0, _mm_extract_epi16(low, 0));
        put(1, _mm_extract_epi16(low, 1));
        put(2, _mm_extract_epi16(low, 2));
        put(3, _mm_extract_epi16(low, 3));
        put(4, _mm_extract_epi16(low, 4));
        put(5, _mm_extract_epi16(low, 5));
        put(6, _mm_extract_epi16(low, 6));
        put(7, _mm_extract_epi16(low, 7));
        put(8, _mm_extract_epi16(high, 0));
        put(9, _mm_extract_epi16(high, 1));
        put(10, _mm_extract_epi16(high, 2));
        put(11, _mm_extract_epi16(high, 3));
        put(12, _mm_extract_epi16(high, 4));
        put(13, _mm_extract_epi16(high, 5));
        put(14, _mm_extract_epi16(high, 6));
        std::memcpy(to + 3 * 15, &words[_mm_extract_epi16(high, 7)], decltype(endsRow)::value ? 3 : 4);
    };
    std::size_t x = 0;
    for (; x + 17 <= width; x += 16)
        sixteenPixels(x, std::false_type());
    if (x + 16 <= width) {
        sixteenPixels(x, std::true_type());
        x += 16;
    }
    return x;
}

} // namespace tyx::ir::detail
