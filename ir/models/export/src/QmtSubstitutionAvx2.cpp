// Compiled with -mavx2: nothing here may be reached on a processor without it, and nothing here
// is an inline function or template another file could share, so the linker can never pick an
// AVX2 copy for code that runs elsewhere.
//
// The 256-entry table is sixteen tables of sixteen entries, one per high nibble of the index.
// Each step looks all 32 indexes up in every one of them by their low nibble and keeps, lane by
// lane, the answer of the table its high nibble names, chosen bit by bit in a tree of blends:
// sixteen in-register shuffles and fifteen blends in place of 32 loads from memory.
#include "QmtSubstitutionAvx2.h"

#include <immintrin.h>

std::uint32_t QmtSubstituteAvx2(const std::uint8_t* table, const std::uint8_t* in, std::uint8_t* out,
                                std::uint32_t count, std::uint8_t base) noexcept {
    __m256i tables[16];
    for (int t = 0; t < 16; ++t)
        tables[t] =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * t)));
    alignas(32) std::uint8_t start[32];
    for (int j = 0; j < 32; ++j)
        start[j] = static_cast<std::uint8_t>(base + j);
    // The byte sums wrap lane by lane, which is the index's mod 256.
    __m256i offsets = _mm256_load_si256(reinterpret_cast<const __m256i*>(start));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    // The shuffle reads the low nibble and zeroes a lane whose bit 7 is set: the low nibble alone,
    // so that every lane reads its entry. Two steps at once, so that the blends of one step do
    // not make the next step wait.
    auto look = [&](__m256i index) {
        const __m256i low = _mm256_and_si256(index, nibble);
        // The blend takes bit 7 of each mask byte: the index shifted left by 3, 2, 1 and 0 puts
        // its bits 4, 5, 6 and 7 there (bits that a 16-bit shift carries across bytes land below
        // bit 7 and are ignored).
        const __m256i bit4 = _mm256_slli_epi16(index, 3);
        const __m256i bit5 = _mm256_slli_epi16(index, 2);
        const __m256i bit6 = _mm256_slli_epi16(index, 1);
        __m256i level[8];
        for (int t = 0; t < 8; ++t)
            level[t] = _mm256_blendv_epi8(_mm256_shuffle_epi8(tables[2 * t], low),
                                          _mm256_shuffle_epi8(tables[2 * t + 1], low), bit4);
        for (int t = 0; t < 4; ++t)
            level[t] = _mm256_blendv_epi8(level[2 * t], level[2 * t + 1], bit5);
        for (int t = 0; t < 2; ++t)
            level[t] = _mm256_blendv_epi8(level[2 * t], level[2 * t + 1], bit6);
        return _mm256_blendv_epi8(level[0], level[1], index);
    };
    const __m256i step = _mm256_set1_epi8(32);
    const __m256i twoSteps = _mm256_set1_epi8(64);
    std::uint32_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m256i first =
            _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), offsets);
        const __m256i second =
            _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 32)),
                            _mm256_add_epi8(offsets, step));
        offsets = _mm256_add_epi8(offsets, twoSteps);
        const __m256i a = look(first);
        const __m256i b = look(second);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 32), b);
    }
    for (; i + 32 <= count; i += 32) {
        const __m256i index =
            _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), offsets);
        offsets = _mm256_add_epi8(offsets, step);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), look(index));
    }
    return i;
}
