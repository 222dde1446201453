#pragma once
// Comparison results of 32 floats narrowed to one byte per sample, for loops built for AVX2.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace tyx {

// The lane masks of four AVX2 comparisons of eight floats each (every lane all ones or all zeros),
// for samples 0 to 7, 8 to 15, 16 to 23 and 24 to 31, as 32 bytes in the samples' order, each
// 0xFF or 0. Saturating packs keep all ones as all ones but work within each 128-bit half, which
// leaves the 32-bit groups of four bytes out of order; one permutation puts them back. Call it
// only from code built for AVX2 on a processor that has it.
[[gnu::target("avx2")]] inline __m256i MaskBytes(const __m256i (&masks)[4]) noexcept {
    const __m256i packed =
        _mm256_packs_epi16(_mm256_packs_epi32(masks[0], masks[1]), _mm256_packs_epi32(masks[2], masks[3]));
    return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

} // namespace tyx
#endif
