#pragma once
// The AVX2 loop of the package substitution (QmtSubstitutionAvx2.cpp, built with -mavx2). Call it
// only where tyx::HasAvx2() holds.
#include <cstdint>

// Substitutes the leading whole 32-byte steps of count bytes (see QmtSubstitute) and answers how
// many bytes it did; the rest is the caller's.
std::uint32_t QmtSubstituteAvx2(const std::uint8_t* table, const std::uint8_t* in, std::uint8_t* out,
                                std::uint32_t count, std::uint8_t base) noexcept;
