// Compiled with -mavx2: nothing here may be reached on a processor without it, and nothing here
// is an inline function or template another file could share, so the linker can never pick an
// AVX2 copy for code that runs elsewhere.
#include "BgrRowsAvx2.h"

#include <immintrin.h>

int RgbRowToBgrAvx2(const std::uint8_t* src, std::uint8_t* dst, int width) noexcept {
    // Five pixels (15 bytes) per step, each swapped in place; the sixteenth byte is the next
    // pixel's red, kept where it is and rewritten by the next step. A step reads and writes 16
    // bytes, so steps run while a sixth pixel follows the five.
    const __m128i swap = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    int x = 0;
    for (; x + 6 <= width; x += 5) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), _mm_shuffle_epi8(in, swap));
    }
    return x;
}
