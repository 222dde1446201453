// Compiled with -mavx2: nothing here may be reached on a processor without it, and nothing here
// is an inline function or template another file could share, so the linker can never pick an
// AVX2 copy for code that runs elsewhere.
#include "ColourAvx2.h"

#include <immintrin.h>

namespace tyx::ir::detail {

std::size_t ColourRowAvx2(std::uint8_t* out, const std::uint8_t* index, const std::uint8_t* status,
                          const std::uint8_t* iso, std::size_t width, const std::uint32_t* words) noexcept {
    const __m256i tintBits = _mm256_set1_epi32(31);
    const __m256i isoStart = _mm256_set1_epi32(256);
    const __m256i zero = _mm256_setzero_si256();
    // In each half, the three colour bytes of its four words side by side, then four zeros.
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4,
                                          5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    auto eight = [](const std::uint8_t* p) {
        return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    };
    std::size_t x = 0;
    for (; x + 10 <= width; x += 8) {
        __m256i start = eight(index + x);
        if (iso)
            start = _mm256_blendv_epi8(isoStart, start, _mm256_cmpeq_epi32(eight(iso + x), zero));
        __m256i entry = _mm256_slli_epi32(start, 5);
        if (status)
            entry = _mm256_add_epi32(entry, _mm256_and_si256(eight(status + x), tintBits));
        const __m256i colours =
            _mm256_shuffle_epi8(_mm256_i32gather_epi32(reinterpret_cast<const int*>(words), entry, 4), pack);
        // The first four pixels, then the next four over the first's four trailing zeros.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm256_castsi256_si128(colours));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x + 12), _mm256_extracti128_si256(colours, 1));
    }
    return x;
}

} // namespace tyx::ir::detail
