#pragma once
// The constants of the package format (docs/formats/qmt-package.md). Every reader and writer of
// packages uses these values; changing one makes existing packages unreadable, which is why they
// are constants of the code and not settings.
#include <array>
#include <cstdint>

namespace qmt {

// The base permutation before the shuffle: entry i is (167 * i + 13) mod 256 (167 is odd, so the
// map is a permutation of 0 to 255).
constexpr std::array<std::uint8_t, 256> BasePermutation() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>((167u * i + 13u) & 0xFFu);
    return table;
}

// The two state words of the xorshift128+ generator that shuffles the base permutation.
constexpr std::uint64_t kSeed0 = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kSeed1 = 0xD1B54A32D192ED03ull;

// The addend of the substitution index.
constexpr std::uint8_t kAddend = 0x5A;

// The checksum's generator polynomial, normal form (CRC-32C), and its bit-reversed form that the
// right-shifting table uses.
constexpr std::uint32_t kPolynomial = 0x1EDC6F41u;
constexpr std::uint32_t kPolynomialReversed = 0x82F63B78u;

// Layout: the magic and the start of the scrambled range.
constexpr char kMagic[4] = {'Q', 'M', 'T', '_'};
constexpr std::int64_t kScrambleStart = 6;
constexpr std::int64_t kChecksumOffset = 10;
// The first bytes of every packed file that the checksum covers.
constexpr std::int64_t kCheckedContent = 4096;
// A directory record without its name: record size, name length, offset, size.
constexpr std::int64_t kRecordFixedBytes = 24;

} // namespace qmt
