#pragma once
// The byte substitution of the package scrambler over a block: out[i] = table[(in[i] + base + i)
// mod 256], where base is the low byte of the block's first offset plus the format's addend.
#include <cstdint>

// The substitution of count bytes; chooses the vector loop where the processor offers it, and
// every path stores the same bytes. in and out may be the same block.
void QmtSubstitute(const std::uint8_t* table, const std::uint8_t* in, std::uint8_t* out, std::uint32_t count,
                   std::uint8_t base);
// The portable loop alone, the reference the vector loop is held to.
void QmtSubstitutePortable(const std::uint8_t* table, const std::uint8_t* in, std::uint8_t* out,
                           std::uint32_t count, std::uint8_t base);
